#include "platform/catalog/core/stl_scale.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace platform::catalog::core {

namespace {

constexpr uint64_t kMaxFile = uint64_t(1) << 30;

uint32_t U32(const char* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

bool ScaleBinary(std::string_view bytes, double factor, std::string& out) {
    if (bytes.size() < 84) return false;
    const uint64_t count = U32(bytes.data() + 80);
    if (bytes.size() != 84 + 50 * count) return false;
    std::string scaled(bytes);
    for (uint64_t t = 0; t < count; ++t) {
        char* vertices = scaled.data() + 84 + 50 * t + 12; // after the normal
        for (int k = 0; k < 9; ++k) {
            float v = 0;
            std::memcpy(&v, vertices + 4 * k, 4);
            // A vertex that is no number, or that the factor takes beyond what a float holds,
            // would make a corrupt mesh (and the conversion itself is undefined).
            const double value = v * factor;
            if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return false;
            v = static_cast<float>(value);
            std::memcpy(vertices + 4 * k, &v, 4);
        }
    }
    out = std::move(scaled);
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool ScaleAscii(std::string_view bytes, double factor, std::string& out) {
    size_t start = 0;
    while (start < bytes.size() && (IsBlank(bytes[start]) || bytes[start] == '\n'))
        ++start;
    if (bytes.substr(start, 5) != "solid") return false;
    std::string scaled;
    scaled.reserve(bytes.size() + bytes.size() / 4);
    size_t at = 0;
    std::string_view last;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(at, end - at);
        size_t p = 0;
        while (p < line.size() && IsBlank(line[p]))
            ++p;
        if (line.substr(p, 6) == "vertex" && (p + 6 == line.size() || IsBlank(line[p + 6]))) {
            // strtod needs a terminated text; the line is copied so it never reads past it.
            std::string rest(line.substr(p + 6));
            const char* c = rest.c_str();
            double v[3];
            for (double& value : v) {
                char* next = nullptr;
                value = std::strtod(c, &next);
                if (next == c || !std::isfinite(value)) return false;
                c = next;
            }
            for (double& value : v) {
                value *= factor;
                if (!std::isfinite(value)) return false;
            }
            char text[128];
            std::snprintf(text, sizeof text, "vertex %.9g %.9g %.9g", v[0], v[1], v[2]);
            scaled.append(line.substr(0, p));
            scaled.append(text);
            scaled.append(c);
        } else {
            scaled.append(line);
        }
        if (end < bytes.size()) scaled.push_back('\n');
        if (p < line.size()) last = line.substr(p);
        at = end + 1;
    }
    // A text file ends with "endsolid": without it the file was cut short, or it is a binary file
    // of the wrong size whose header begins with "solid".
    if (last.substr(0, 8) != "endsolid") return false;
    out = std::move(scaled);
    return true;
}

} // namespace

bool ScaleStl(std::string_view bytes, double factor, std::string& out) {
    // A unit's scale is positive: a negative one would mirror the mesh and turn it inside out, since
    // the normals and the order of the vertices stay.
    if (!std::isfinite(factor) || factor <= 0) return false;
    // A binary file's header may begin with "solid" too: its size decides first.
    return ScaleBinary(bytes, factor, out) || ScaleAscii(bytes, factor, out);
}

bool ScaleStlFile(const std::string& source, const std::string& target, double factor, std::string& error) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(source, ec);
    if (ec) {
        error = "cannot read '" + source + "'";
        return false;
    }
    if (size > kMaxFile) {
        error = "'" + source + "' is too large";
        return false;
    }
    std::ifstream in(source, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        error = "cannot read '" + source + "'";
        return false;
    }
    std::string scaled;
    if (!ScaleStl(bytes, factor, scaled)) {
        error = "'" + source + "' is no STL file";
        return false;
    }
    const std::string temporary = target + ".scaling";
    // Whatever stands at the temporary name (a leftover, a link) is removed first: a link would be
    // written through and then renamed over the target.
    std::filesystem::remove(temporary, ec);
    if (std::filesystem::symlink_status(temporary, ec).type() != std::filesystem::file_type::not_found) {
        error = "cannot write '" + target + "'";
        return false;
    }
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(scaled.data(), static_cast<std::streamsize>(scaled.size())) || !file.flush()) {
            file.close();
            std::filesystem::remove(temporary, ec);
            error = "cannot write '" + target + "'";
            return false;
        }
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        error = "cannot replace '" + target + "'";
        return false;
    }
    return true;
}

} // namespace platform::catalog::core
