#include "platform/urlmon/uri.h"

#include <algorithm>

namespace platform::urlmon {

namespace {

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool ValidAuthority(std::string_view a) {
    const size_t at = a.rfind('@');
    std::string_view host = at == std::string_view::npos ? a : a.substr(at + 1);
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        host = host.substr(close + 1);
        if (host.empty()) return true;
        if (host.front() != ':') return false;
    } else if (host.find_first_of("[]") != std::string_view::npos) {
        return false;
    }
    const size_t colon = host.rfind(':');
    if (colon == std::string_view::npos) return true;
    for (char c : host.substr(colon + 1))
        if (!IsDigit(c)) return false;
    return true;
}

} // namespace

bool ParseUri(std::string_view text, Uri* out) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    Uri u;
    std::string_view rest = text;
    // A scheme is the text before the first ":" when no "/", "?" or "#" comes before it.
    const size_t colon = rest.find(':');
    if (colon != std::string_view::npos && colon < rest.find_first_of("/?#")) {
        std::string_view scheme = rest.substr(0, colon);
        if (scheme.empty() || !IsAlpha(scheme.front())) return false;
        for (char c : scheme)
            if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
        u.hasScheme = true;
        u.scheme = scheme;
        rest.remove_prefix(colon + 1);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t end = std::min(rest.find_first_of("/?#"), rest.size());
        u.hasAuthority = true;
        u.authority = rest.substr(0, end);
        if (!ValidAuthority(u.authority)) return false;
        rest.remove_prefix(end);
    }
    const size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        u.hasFragment = true;
        u.fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    const size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        u.hasQuery = true;
        u.query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    u.path = rest;
    *out = std::move(u);
    return true;
}

std::string Recompose(const Uri& u) {
    std::string s;
    if (u.hasScheme) s += u.scheme + ":";
    if (u.hasAuthority) s += "//" + u.authority;
    s += u.path;
    if (u.hasQuery) s += "?" + u.query;
    if (u.hasFragment) s += "#" + u.fragment;
    return s;
}

std::string RemoveDotSegments(std::string_view in) {
    std::string out;
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.remove_prefix(3);
        } else if (in.starts_with("./")) {
            in.remove_prefix(2);
        } else if (in.starts_with("/./")) {
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../") || in == "/..") {
            in = in.size() == 3 ? std::string_view("/") : in.substr(3);
            const size_t last = out.rfind('/');
            out.erase(last == std::string::npos ? 0 : last);
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            const size_t next = in.find('/', 1);
            const size_t n = next == std::string_view::npos ? in.size() : next;
            out += in.substr(0, n);
            in.remove_prefix(n);
        }
    }
    return out;
}

Uri Resolve(const Uri& base, const Uri& r) {
    Uri t;
    if (r.hasScheme) {
        t = r;
        t.path = RemoveDotSegments(r.path);
        return t;
    }
    t.hasScheme = base.hasScheme;
    t.scheme = base.scheme;
    t.hasFragment = r.hasFragment;
    t.fragment = r.fragment;
    if (r.hasAuthority) {
        t.hasAuthority = true;
        t.authority = r.authority;
        t.path = RemoveDotSegments(r.path);
        t.hasQuery = r.hasQuery;
        t.query = r.query;
        return t;
    }
    t.hasAuthority = base.hasAuthority;
    t.authority = base.authority;
    if (r.path.empty()) {
        t.path = base.path;
        t.hasQuery = r.hasQuery || base.hasQuery;
        t.query = r.hasQuery ? r.query : base.query;
        return t;
    }
    if (r.path.front() == '/') {
        t.path = RemoveDotSegments(r.path);
    } else if (base.hasAuthority && base.path.empty()) {
        t.path = RemoveDotSegments("/" + r.path);
    } else {
        const size_t last = base.path.rfind('/');
        const std::string merged =
            (last == std::string::npos ? std::string() : base.path.substr(0, last + 1)) + r.path;
        t.path = RemoveDotSegments(merged);
    }
    t.hasQuery = r.hasQuery;
    t.query = r.query;
    return t;
}

bool IsPlainPath(std::string_view s, bool alone) {
    if (s.size() >= 2 && IsAlpha(s[0]) && s[1] == ':' && (s.size() == 2 || s[2] == '\\' || s[2] == '/'))
        return true;
    if (s.starts_with("\\\\")) return true;
    return alone && !s.empty() && (s[0] == '/' || s[0] == '\\');
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string HostOf(std::string_view authority) {
    const size_t at = authority.rfind('@');
    std::string_view host = authority.substr(at == std::string_view::npos ? 0 : at + 1);
    if (!host.empty() && host[0] == '[') return std::string(host.substr(0, host.find(']') + 1));
    return std::string(host.substr(0, host.find(':')));
}

} // namespace platform::urlmon
