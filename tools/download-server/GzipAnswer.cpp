/*
 * Answers a file download with the whole file gzip-compressed in memory, when the request's
 * Accept-Encoding mentions gzip. AnswerCompressed reads the file, passes its bytes to Gzip, and
 * fills the response only once compression has succeeded, so a false return leaves the response
 * untouched for the caller to answer another way.
 */
#include "tools/download-server/GzipAnswer.h"

#include <fstream>
#include <httplib.h>
#include <iterator>
#include <optional>
#include <string>
#include <zlib.h>

namespace DownloadServer {
namespace {

// 15 selects zlib's largest window, 32 KiB; adding 16 makes zlib write a gzip header and trailer
// instead of a zlib one.
constexpr int kGzipWindow = 15 + 16; // the deflate window, wrapped as gzip

std::optional<std::string> Gzip(const std::string& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound is the most output this input can need, so one deflate call with Z_FINISH can
    // finish in a single pass; the string is then shrunk to total_out.
    std::string compressed(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    const int result = deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    // Any result but Z_STREAM_END means the stream did not finish, and the partial output is
    // dropped.
    if (result != Z_STREAM_END)
        return std::nullopt;
    return compressed;
}

} // namespace

bool AnswerCompressed(const httplib::Request& request, httplib::Response& response,
                      const std::filesystem::path& file) {
    // A substring test: a missing header gives an empty string, which never matches.
    if (request.get_header_value("Accept-Encoding").find("gzip") == std::string::npos)
        return false;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened leaves failbit set without eofbit, and is refused here.
    if (!in.good() && !in.eof())
        return false;
    std::optional<std::string> compressed = Gzip(bytes);
    if (!compressed)
        return false;
    response.status = 200;
    response.set_header("Content-Encoding", "gzip");
    response.set_content(std::move(*compressed), "application/octet-stream");
    return true;
}

} // namespace DownloadServer
