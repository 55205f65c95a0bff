// Translation catalogues: the XML form of Qt Linguist's translation sources (.ts) that the
// repository keeps, read into messages, and the binary form (.qm) written from them byte for byte
// as Qt's lrelease writes it by default (every message saved with context, source and comment).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmpack {

struct Message {
    std::string context; // UTF-8
    std::string source;  // UTF-8
    std::string comment; // UTF-8, the disambiguation
    std::u16string translation;
};

struct Catalogue {
    std::string language;
    std::vector<Message> messages;
};

// Reads the subset of the .ts form the catalogues use: TS with its language, contexts with a name,
// messages with source, an optional comment and one finished translation (locations are skipped).
// False with the reason on anything else, so that nothing is left out unnoticed.
bool ReadCatalogue(const std::string& xml, Catalogue* out, std::string* error);

// The .qm file of the catalogue. False for a language whose plural rules are not known here.
bool WriteQm(const Catalogue& catalogue, std::vector<uint8_t>* out, std::string* error);

} // namespace qmpack
