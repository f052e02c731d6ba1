#include "HttpSession.h"

#include "RequestHead.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <optional>
#include <vector>

namespace vt::server {

namespace {
namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;

// Replies this small are sent whatever the budget of unsent bytes says.
constexpr std::size_t smallReply = 4096;

http::Response plainRefusal(int status, const char* message) {
    http::Response response;
    response.status = status;
    response.setContent(std::string(R"({"message":")") + message + "\"}",
                        "application/json; charset=utf-8");
    return response;
}

// How long a closing connection may still send before it is dropped.
constexpr std::chrono::seconds kDrainTime{2};

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(net::ip::tcp::socket socket, const HttpServer::Lane& lane, const HttpLimits& limits,
            const HttpServer::Dispatch& dispatch, const HttpServer::CallerKey& callerKey,
            std::shared_ptr<HttpServer::Shared> shared)
        : stream_(std::move(socket)), buffer_(limits.headerBytes + limits.bodyBytes), lane_(lane),
          limits_(limits), dispatch_(dispatch), callerKey_(callerKey), shared_(std::move(shared)) {
        beast::error_code error;
        const auto peer = stream_.socket().remote_endpoint(error);
        if (!error) {
            clientAddress_ = peer.address().to_string();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
        if (id_) {
            shared_->table.remove(*id_);
        }
        releaseReply();
    }

    // Takes a place in the connection table (or closes) and reads.
    void start() {
        id_ = shared_->table.admit(clientAddress_, [weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                net::post(self->stream_.get_executor(), [self] { self->close(); });
            }
        });
        if (!id_) {
            close();
            return;
        }
        read();
    }

private:
    void read() {
        shared_->table.setIdle(*id_, true);
        headOnly_ = false;
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(limits_.headerBytes));
        parser_->body_limit(limits_.bodyBytes);
        // After a reply the deadline set in write() already covers this read.
        if (!readCovered_) {
            stream_.expires_after(limits_.readTimeout);
        }
        readCovered_ = false;
        bhttp::async_read_header(stream_, buffer_, *parser_,
                                 [self = shared_from_this()](beast::error_code error, std::size_t) {
                                     self->onHeader(error);
                                 });
    }

    // Refuses what cannot be read safely and returns true; false otherwise.
    bool refused(beast::error_code error) {
        if (error == bhttp::error::header_limit || error == bhttp::error::buffer_overflow) {
            write(plainRefusal(431, "Request header fields too large"), false);
            return true;
        }
        if (error == bhttp::error::body_limit) {
            write(plainRefusal(413, "Payload too large"), false);
            return true;
        }
        if (error &&
            error.category() == bhttp::make_error_code(bhttp::error::bad_target).category() &&
            error != bhttp::error::end_of_stream && error != bhttp::error::partial_message) {
            write(plainRefusal(400, "Bad request"), false);
            return true;
        }
        if (error) {
            close();
            return true;
        }
        return false;
    }

    void onHeader(beast::error_code error) {
        if (refused(error)) {
            return;
        }
        shared_->table.setIdle(*id_, false);
        const auto& head = parser_->get();
        if (const auto refusal = request_head::checkFraming(head)) {
            write(plainRefusal(refusal->status, refusal->message), false);
            return;
        }
        if (request_head::expectsContinue(head) && !parser_->is_done()) {
            static constexpr std::string_view proceed = "HTTP/1.1 100 Continue\r\n\r\n";
            stream_.expires_after(limits_.writeTimeout);
            net::async_write(stream_, net::buffer(proceed.data(), proceed.size()),
                             [self = shared_from_this()](beast::error_code failed, std::size_t) {
                                 if (failed) {
                                     self->close();
                                     return;
                                 }
                                 self->stream_.expires_after(self->limits_.readTimeout);
                                 self->readBody();
                             });
            return;
        }
        readBody();
    }

    // The deadline set in read() covers the header and the body together.
    void readBody() {
        bhttp::async_read(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->onRead(error);
                          });
    }

    void onRead(beast::error_code error) {
        if (refused(error)) {
            return;
        }
        // No timer while the handler runs: write() sets the next deadline.
        auto message = parser_->release();
        const bool keepAlive = message.keep_alive();
        headOnly_ = message.method() == bhttp::verb::head;
        auto converted = request_head::toRequest(message, clientAddress_, limits_.headerCount);
        if (const auto* refusal = std::get_if<request_head::Refusal>(&converted)) {
            write(plainRefusal(refusal->status, refusal->message), false);
            return;
        }
        auto request =
            std::make_shared<http::Request>(std::get<http::Request>(std::move(converted)));
        auto run = [self = shared_from_this(), request, keepAlive] {
            http::Response response;
            if (std::chrono::steady_clock::now() - request->received >
                self->limits_.queueWaitLimit) {
                response = plainRefusal(503, "Server busy, try again");
            } else {
                try {
                    response = self->dispatch_(*request);
                } catch (...) {
                    response = plainRefusal(500, "Unexpected failure");
                }
            }
            const auto held = self->holdReply(response);
            net::post(self->stream_.get_executor(),
                      [self, response = std::move(response), keepAlive, held]() mutable {
                          self->held_ = held;
                          self->write(std::move(response), keepAlive);
                      });
        };
        // This runs on the thread that serves every connection: nothing a
        // request holds may end it.
        bool queued = false;
        try {
            queued = lane_(*request).submit(callerKey_(*request), std::move(run));
        } catch (...) {
            write(plainRefusal(500, "Unexpected failure"), false);
            return;
        }
        if (!queued) {
            write(plainRefusal(503, "Server busy, try again"), false);
        }
    }

    // Counts a large reply against the budget of unsent bytes, or turns it
    // into a 503 when it does not fit. Returns the bytes held.
    std::size_t holdReply(http::Response& response) {
        const auto size = response.body.size();
        if (size <= smallReply || headOnly_) {
            return 0;
        }
        auto& unsent = shared_->unsentReplyBytes;
        if (unsent.fetch_add(size) + size > limits_.unsentReplyBytes) {
            unsent.fetch_sub(size);
            response = plainRefusal(503, "Server busy, try again");
            return 0;
        }
        return size;
    }

    void releaseReply() {
        if (held_ > 0) {
            shared_->unsentReplyBytes.fetch_sub(held_);
            held_ = 0;
        }
    }

    template <class Body>
    void fillHead(bhttp::response<Body>& reply, const http::Response& response, bool keepAlive) {
        reply.version(11);
        reply.result(static_cast<unsigned>(response.status));
        if (!response.contentType.empty()) {
            reply.set(bhttp::field::content_type, response.contentType);
        }
        for (const auto& [name, value] : response.headers) {
            reply.set(name, value);
        }
        reply.keep_alive(keepAlive);
    }

    // One deadline for the reply and what follows it: the next request on a kept
    // connection, or the drain before closing one. One timer arm a request.
    void write(http::Response response, bool keepAlive) {
        stream_.expires_after(limits_.writeTimeout +
                              (keepAlive ? limits_.readTimeout : kDrainTime));
        readCovered_ = keepAlive;
        const auto done = [self = shared_from_this(), keepAlive](beast::error_code error) {
            self->releaseReply();
            if (error) {
                self->close();
                return;
            }
            if (!keepAlive) {
                self->drainThenClose();
                return;
            }
            self->read();
        };
        if (headOnly_) {
            auto reply = std::make_shared<bhttp::response<bhttp::empty_body>>();
            fillHead(*reply, response, keepAlive);
            reply->content_length(response.body.size());
            bhttp::async_write(
                stream_, *reply,
                [reply, done](beast::error_code error, std::size_t) { done(error); });
            return;
        }
        auto reply = std::make_shared<bhttp::response<bhttp::string_body>>();
        fillHead(*reply, response, keepAlive);
        reply->body() = std::move(response.body);
        reply->prepare_payload();
        bhttp::async_write(stream_, *reply,
                           [reply, done](beast::error_code error, std::size_t) { done(error); });
    }

    // After a refusal the client may still be sending: read and drop what
    // comes for a while, so that the reply is not lost to a reset.
    void drainThenClose() {
        beast::error_code ignored;
        stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
        drain_.resize(16 * 1024);
        drainRead(0);
    }

    void drainRead(std::size_t drained) {
        stream_.async_read_some(
            net::buffer(drain_),
            [self = shared_from_this(), drained](beast::error_code error, std::size_t read) {
                if (error || drained + read > 1024 * 1024) {
                    self->close();
                    return;
                }
                self->drainRead(drained + read);
            });
    }

    void close() {
        beast::error_code ignored;
        stream_.socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    const HttpServer::Lane& lane_;
    const HttpLimits& limits_;
    const HttpServer::Dispatch& dispatch_;
    const HttpServer::CallerKey& callerKey_;
    std::shared_ptr<HttpServer::Shared> shared_;
    std::optional<ConnectionTable::Id> id_;
    std::string clientAddress_;
    bool headOnly_ = false;
    bool readCovered_ = false;
    std::size_t held_ = 0; // reply bytes counted against the budget
    std::vector<char> drain_;
};
} // namespace

void serveConnection(net::ip::tcp::socket socket, const HttpServer::Lane& lane,
                     const HttpLimits& limits, const HttpServer::Dispatch& dispatch,
                     const HttpServer::CallerKey& callerKey,
                     std::shared_ptr<HttpServer::Shared> shared) {
    std::make_shared<Session>(std::move(socket), lane, limits, dispatch, callerKey,
                              std::move(shared))
        ->start();
}

} // namespace vt::server
