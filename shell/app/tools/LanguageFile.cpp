// SPDX-License-Identifier: MIT
// Builds a language file from a list of texts: each non-empty line of the list is an English text that
// stands for itself ("text", TAB, "text"), the lines joined with CR LF, UTF-8 with byte-order mark, gzip.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: velm_language_file <list> <language file>\n");
        return 2;
    }
    std::ifstream list(argv[1], std::ios::binary);
    if (!list) {
        std::fprintf(stderr, "velm_language_file: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string plain = "\xEF\xBB\xBF";
    std::string line;
    bool first = true;
    while (std::getline(list, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (!first)
            plain += "\r\n";
        first = false;
        plain += line + "\t" + line;
    }

    z_stream zs {};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return 1;
    std::vector<unsigned char> out(deflateBound(&zs, uLong(plain.size())) + 64);
    zs.next_in = reinterpret_cast<Bytef*>(plain.data());
    zs.avail_in = uInt(plain.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return 1;
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(zs.total_out));
    if (!file) {
        std::fprintf(stderr, "velm_language_file: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
