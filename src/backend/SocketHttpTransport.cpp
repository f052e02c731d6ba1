/*
 * Creates one HttpExchange per request, parented to exchanges_, and awaits the completer handed to
 * it.
 */
#include "SocketHttpTransport.h"

#include "HttpExchange.h"

namespace vt {

Task<HttpReply> SocketHttpTransport::perform(HttpRequest request) {
    Completer<HttpReply> done;
    new HttpExchange(std::move(request), done, kMaxReplyBytes, &exchanges_);
    co_return co_await done.task();
}

} // namespace vt
