#include "HttpSession.h"

#include "UrlCodec.h"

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

http::Response plainRefusal(int status, const char* message) {
    http::Response response;
    response.status = status;
    response.setContent(std::string(R"({"message":")") + message + "\"}",
                        "application/json; charset=utf-8");
    return response;
}

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(net::ip::tcp::socket socket, WorkQueue& work, const HttpLimits& limits,
            const HttpServer::Dispatch& dispatch,
            std::shared_ptr<std::atomic<std::size_t>> connections)
        : stream_(std::move(socket)), buffer_(limits.headerBytes + limits.bodyBytes), work_(work),
          limits_(limits), dispatch_(dispatch), connections_(std::move(connections)) {
        ++*connections_;
        beast::error_code error;
        const auto peer = stream_.socket().remote_endpoint(error);
        if (!error) {
            clientAddress_ = peer.address().to_string();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { --*connections_; }

    void read() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(limits_.headerBytes));
        parser_->body_limit(limits_.bodyBytes);
        stream_.expires_after(limits_.readTimeout);
        bhttp::async_read(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->onRead(error);
                          });
    }

private:
    void onRead(beast::error_code error) {
        if (error == bhttp::error::header_limit || error == bhttp::error::buffer_overflow) {
            write(plainRefusal(431, "Request header fields too large"), false);
            return;
        }
        if (error == bhttp::error::body_limit) {
            write(plainRefusal(413, "Payload too large"), false);
            return;
        }
        if (error &&
            error.category() == bhttp::make_error_code(bhttp::error::bad_target).category() &&
            error != bhttp::error::end_of_stream && error != bhttp::error::partial_message) {
            write(plainRefusal(400, "Bad request"), false);
            return;
        }
        if (error) {
            close();
            return;
        }
        stream_.expires_never();
        auto message = parser_->release();
        const bool keepAlive = message.keep_alive();
        auto request = std::make_shared<http::Request>();
        if (!fill(*request, message)) {
            return;
        }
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
            net::post(self->stream_.get_executor(),
                      [self, response = std::move(response), keepAlive]() mutable {
                          self->write(std::move(response), keepAlive);
                      });
        };
        if (!work_.submit(std::move(run))) {
            write(plainRefusal(503, "Server busy, try again"), false);
        }
    }

    bool fill(http::Request& request, bhttp::request<bhttp::string_body>& message) {
        request.received = std::chrono::steady_clock::now();
        request.clientAddress = clientAddress_;
        request.method = std::string(message.method_string());
        const std::string_view target(message.target().data(), message.target().size());
        const auto question = target.find('?');
        auto path = url::decode(target.substr(0, question), false);
        auto params = question == std::string_view::npos
                          ? std::optional<http::Params>(http::Params())
                          : url::parseQuery(target.substr(question + 1));
        if (!target.starts_with('/') || !path || !params) {
            write(plainRefusal(400, "Bad request"), false);
            return false;
        }
        request.path = std::move(*path);
        request.params = std::move(*params);
        for (const auto& field : message) {
            if (request.headers.size() == limits_.headerCount) {
                write(plainRefusal(431, "Request header fields too large"), false);
                return false;
            }
            request.headers.emplace_back(std::string(field.name_string()),
                                         std::string(field.value()));
        }
        request.body = std::move(message.body());
        return true;
    }

    void write(http::Response response, bool keepAlive) {
        auto reply = std::make_shared<bhttp::response<bhttp::string_body>>();
        reply->version(11);
        reply->result(static_cast<unsigned>(response.status));
        if (!response.contentType.empty()) {
            reply->set(bhttp::field::content_type, response.contentType);
        }
        for (const auto& [name, value] : response.headers) {
            reply->set(name, value);
        }
        reply->body() = std::move(response.body);
        reply->keep_alive(keepAlive);
        reply->prepare_payload();
        stream_.expires_after(limits_.writeTimeout);
        bhttp::async_write(
            stream_, *reply,
            [self = shared_from_this(), reply, keepAlive](beast::error_code error, std::size_t) {
                if (error) {
                    self->close();
                    return;
                }
                if (!keepAlive) {
                    self->drainThenClose();
                    return;
                }
                self->read();
            });
    }

    // After a refusal the client may still be sending: read and drop what
    // comes for a while, so that the reply is not lost to a reset.
    void drainThenClose() {
        beast::error_code ignored;
        stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
        stream_.expires_after(std::chrono::seconds(2));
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
    WorkQueue& work_;
    const HttpLimits& limits_;
    const HttpServer::Dispatch& dispatch_;
    std::shared_ptr<std::atomic<std::size_t>> connections_;
    std::string clientAddress_;
    std::vector<char> drain_;
};
} // namespace

void serveConnection(net::ip::tcp::socket socket, WorkQueue& work, const HttpLimits& limits,
                     const HttpServer::Dispatch& dispatch,
                     std::shared_ptr<std::atomic<std::size_t>> connections) {
    std::make_shared<Session>(std::move(socket), work, limits, dispatch, std::move(connections))
        ->read();
}

} // namespace vt::server
