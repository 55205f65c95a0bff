/*
 * Carries a code, a category and a text; the shorter constructors delegate to the three-argument
 * one, filling in -1 and, when only a text is given, the category "Proxies".
 */
#include "plugin/TviaCadXchg/bindings/cadException.h"

cadExceptionC::cadExceptionC(int32_t code, const mzComStringC& category, const mzComStringC& text)
    : code_(code), category_(category), text_(text) {}

cadExceptionC::cadExceptionC(const mzComStringC& category, const mzComStringC& text)
    : cadExceptionC(-1, category, text) {}

cadExceptionC::cadExceptionC(const mzComStringC& text) : cadExceptionC(-1, mzComStringC("Proxies"), text) {}

cadExceptionC::cadExceptionC(const cadExceptionC& other) = default;

cadExceptionC& cadExceptionC::operator=(const cadExceptionC& other) = default;

cadExceptionC::~cadExceptionC() = default;
