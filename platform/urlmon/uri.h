// URI references split into their five parts and resolved against a base as RFC 3986 gives it.
// The split is lossless: Recompose(parts of a text) gives the text back.
#pragma once

#include <string>
#include <string_view>

namespace platform::urlmon {

struct Uri {
    bool hasScheme = false;
    std::string scheme; // as written; compare without case
    bool hasAuthority = false;
    std::string authority;
    std::string path;
    bool hasQuery = false;
    std::string query;
    bool hasFragment = false;
    std::string fragment;
};

// Splits a reference. False for text no address can hold: control characters, a scheme that
// does not begin with a letter or holds other characters than letters, digits, "+", "-" and ".",
// an authority with a port that is not decimal or an unclosed "[".
bool ParseUri(std::string_view text, Uri* out);
std::string Recompose(const Uri& uri);
std::string RemoveDotSegments(std::string_view path);
// The target of `reference` taken relative to `base` (which has a scheme).
Uri Resolve(const Uri& base, const Uri& reference);

// A Windows or host path rather than an address: "C:\..." or "C:/...", "\\server\..." or, when
// `alone` (no base to resolve against), any text beginning with "/" or "\".
bool IsPlainPath(std::string_view text, bool alone);

// ASCII letters in lower case (schemes and host names compare so).
std::string LowerAscii(std::string_view text);
// The host of an authority: user information and port dropped, an IPv6 address kept in brackets.
std::string HostOf(std::string_view authority);

} // namespace platform::urlmon
