#pragma once

#include <filesystem>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace DownloadServer {

// Answers as a web server that compresses on request does: when the request accepts gzip, 200 with the
// whole file gzip-compressed (Content-Encoding: gzip, any Range ignored). False, with nothing
// answered, when the request does not accept gzip or the file cannot be compressed.
bool AnswerCompressed(const httplib::Request& request, httplib::Response& response,
                      const std::filesystem::path& file);

} // namespace DownloadServer
