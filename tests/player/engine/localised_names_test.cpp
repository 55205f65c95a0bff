// Localised names: finding the list, the language's entry, the universal fallback and the
// lists and entries that run past their end.
#include "player/engine/player_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Picked {
    HRESULT hr;
    std::string text;
};

Picked Pick(const std::string& data, const char* code, bool fallBack, UINT list = 0) {
    char* text = reinterpret_cast<char*>(1);
    Picked p;
    p.hr = PickLocalisedName(reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()),
                             code, fallBack, list, &text);
    std::unique_ptr<char[]> owned(text);
    if (p.hr == S_OK)
        p.text = text;
    else
        EXPECT_EQ(text, nullptr);
    return p;
}

const std::string kLists =
    std::string("ENDoor\x01XXPorta\x01") + '\0' + std::string("DETür\x01XYdb\x01") + '\0';

TEST(LocalisedName, PicksByLanguageListAndFallback) {
    const struct {
        const char* code;
        bool fallBack;
        UINT list;
        HRESULT hr;
        const char* text;
    } cases[] = {
        {"EN", false, 0, S_OK, "Door"},
        {"XX", false, 0, S_OK, "Porta"},
        {"DE", false, 0, E_FAIL, ""},
        {"DE", true, 0, S_OK, "Porta"}, // the universal entry only with fallback
        {"XY", true, 0, E_FAIL, ""},    // the database code never falls back
        {"DE", false, 1, S_OK, "Tür"},
        {"XY", false, 1, S_OK, "db"},
        {"EN", true, 1, E_FAIL, ""}, // no universal entry in the second list
        {"EN", true, 2, E_FAIL, ""}, // past the last list
        {"E", true, 0, E_FAIL, ""},
    };
    for (const auto& c : cases) {
        const Picked p = Pick(kLists, c.code, c.fallBack, c.list);
        EXPECT_EQ(p.hr, c.hr) << c.code << " " << c.list;
        EXPECT_EQ(p.text, c.text) << c.code << " " << c.list;
    }
}

TEST(LocalisedName, DataThatRunsOut) {
    EXPECT_EQ(Pick(std::string("EN", 2), "EN", false).hr, E_FAIL);            // below 3 bytes
    EXPECT_EQ(Pick(std::string("ENDoor\x01", 7), "EN", false).hr, E_FAIL);    // the list has no end
    EXPECT_EQ(Pick(std::string("ENDoor", 6) + '\0', "EN", false).hr, E_FAIL); // the entry has no end
    EXPECT_EQ(Pick(std::string("ENDoor\x01", 7) + '\0' + "DE", "DE", false, 1).hr, E_FAIL);
    EXPECT_EQ(Pick(std::string("EN\x01", 3) + '\0', "EN", false).text, ""); // an empty text
    EXPECT_EQ(PickLocalisedName(reinterpret_cast<const BYTE*>("ENa\x01"), 5, "EN", false, 0, nullptr), S_OK);
    char* text = nullptr;
    EXPECT_EQ(PickLocalisedName(nullptr, 10, "EN", false, 0, &text), E_FAIL);
}

} // namespace
