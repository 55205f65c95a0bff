/*
 * Answers the Windows locale queries from a built-in table of UTF-8 records. A query goes through
 * Resolve, which maps an LCID to a record and notes whether it is the user's locale; FieldText
 * then picks the text, Lookup lays any user override over it, and Deliver or DeliverNumber fills
 * the caller's buffer. The user's locale comes from the testing seam on each call, overrides are
 * shared by the process under a mutex, and the thread settings are thread-local. The end of the
 * code switches the calling thread's C library locale to C number formatting, independently of the
 * table.
 */
#include "platform/win32/locale.h"

#include "platform/testing/seams.h"
#include "platform/win32/text.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Month names in UTF-8, January at index 0. FieldText indexes both arrays directly, so each needs
// all twelve entries in calendar order.
struct Months {
    const char* full[12];
    const char* abbreviated[12];
};

// clang-format off
constexpr Months kEnglishMonths{
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}};
constexpr Months kGermanMonths{
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November", "Dezember"},
    {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"}};
constexpr Months kAustrianMonths{
    {"Jänner", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November", "Dezember"},
    {"Jän", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"}};
constexpr Months kFrenchMonths{
    {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre", "novembre", "décembre"},
    {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.", "déc."}};
constexpr Months kItalianMonths{
    {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre", "ottobre", "novembre", "dicembre"},
    {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"}};
constexpr Months kSpanishMonths{
    {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"},
    {"ene.", "feb.", "mar.", "abr.", "may.", "jun.", "jul.", "ago.", "sept.", "oct.", "nov.", "dic."}};
constexpr Months kDutchMonths{
    {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september", "oktober", "november", "december"},
    {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"}};
constexpr Months kPolishMonths{
    {"styczeń", "luty", "marzec", "kwiecień", "maj", "czerwiec", "lipiec", "sierpień", "wrzesień", "październik", "listopad", "grudzień"},
    {"sty", "lut", "mar", "kwi", "maj", "cze", "lip", "sie", "wrz", "paź", "lis", "gru"}};
constexpr Months kCzechMonths{
    {"leden", "únor", "březen", "duben", "květen", "červen", "červenec", "srpen", "září", "říjen", "listopad", "prosinec"},
    {"led", "úno", "bře", "dub", "kvě", "čvn", "čvc", "srp", "zář", "říj", "lis", "pro"}};
constexpr Months kRussianMonths{
    {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"},
    {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"}};
constexpr Months kPortugueseMonths{
    {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"},
    {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"}};
constexpr Months kSwedishMonths{
    {"januari", "februari", "mars", "april", "maj", "juni", "juli", "augusti", "september", "oktober", "november", "december"},
    {"jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"}};
constexpr Months kDanishMonths{
    {"januar", "februar", "marts", "april", "maj", "juni", "juli", "august", "september", "oktober", "november", "december"},
    {"jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"}};
constexpr Months kFinnishMonths{
    {"tammikuu", "helmikuu", "maaliskuu", "huhtikuu", "toukokuu", "kesäkuu", "heinäkuu", "elokuu", "syyskuu", "lokakuu", "marraskuu", "joulukuu"},
    {"tammi", "helmi", "maalis", "huhti", "touko", "kesä", "heinä", "elo", "syys", "loka", "marras", "joulu"}};
constexpr Months kHungarianMonths{
    {"január", "február", "március", "április", "május", "június", "július", "augusztus", "szeptember", "október", "november", "december"},
    {"jan.", "febr.", "márc.", "ápr.", "máj.", "jún.", "júl.", "aug.", "szept.", "okt.", "nov.", "dec."}};
constexpr Months kTurkishMonths{
    {"Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"},
    {"Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"}};
constexpr Months kJapaneseMonths{
    {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
    {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"}};
constexpr Months kChineseMonths{
    {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"},
    {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"}};
constexpr Months kKoreanMonths{
    {"1월", "2월", "3월", "4월", "5월", "6월", "7월", "8월", "9월", "10월", "11월", "12월"},
    {"1월", "2월", "3월", "4월", "5월", "6월", "7월", "8월", "9월", "10월", "11월", "12월"}};
constexpr Months kSlovakMonths{
    {"január", "február", "marec", "apríl", "máj", "jún", "júl", "august", "september", "október", "november", "december"},
    {"jan", "feb", "mar", "apr", "máj", "jún", "júl", "aug", "sep", "okt", "nov", "dec"}};
constexpr Months kSlovenianMonths{
    {"januar", "februar", "marec", "april", "maj", "junij", "julij", "avgust", "september", "oktober", "november", "december"},
    {"jan.", "feb.", "mar.", "apr.", "maj", "jun.", "jul.", "avg.", "sep.", "okt.", "nov.", "dec."}};
// clang-format on

struct LocaleRecord {
    // The full identifier with its sublanguage, such as 0x0407. Lookups compare it with a bare
    // LANGID, so it must carry no sort bits.
    LCID lcid;
    const char* iso639;
    const char* iso3166;
    const char* englishLanguage;
    const char* englishCountry;
    const char* nativeLanguage;
    const char* nativeCountry;
    // The separators are strings, not single characters, because one may take several bytes in
    // UTF-8.
    const char* decimal;
    const char* thousand;
    const char* list;
    // Points at a static table that several locales may share: de-DE and de-CH use the same names,
    // while de-AT has its own for "Jänner".
    const Months* months;
};

// A no-break space as its two UTF-8 bytes, used as the thousands separator. The order of the table
// below matters: its first entry, en-US, fills in for unknown user locales, and the first entry of
// a language answers for its neutral identifier.
#define NBSP "\xC2\xA0"
// clang-format off
constexpr LocaleRecord kLocales[] = {
    {0x0409, "en", "US", "English", "United States", "English", "United States", ".", ",", ",", &kEnglishMonths},
    {0x0809, "en", "GB", "English", "United Kingdom", "English", "United Kingdom", ".", ",", ",", &kEnglishMonths},
    {0x0407, "de", "DE", "German", "Germany", "Deutsch", "Deutschland", ",", ".", ";", &kGermanMonths},
    {0x0C07, "de", "AT", "German", "Austria", "Deutsch", "Österreich", ",", ".", ";", &kAustrianMonths},
    {0x0807, "de", "CH", "German", "Switzerland", "Deutsch", "Schweiz", ".", "'", ";", &kGermanMonths},
    {0x040C, "fr", "FR", "French", "France", "français", "France", ",", NBSP, ";", &kFrenchMonths},
    {0x0410, "it", "IT", "Italian", "Italy", "italiano", "Italia", ",", ".", ";", &kItalianMonths},
    {0x0C0A, "es", "ES", "Spanish", "Spain", "español", "España", ",", ".", ";", &kSpanishMonths},
    {0x0413, "nl", "NL", "Dutch", "Netherlands", "Nederlands", "Nederland", ",", ".", ";", &kDutchMonths},
    {0x0415, "pl", "PL", "Polish", "Poland", "polski", "Polska", ",", NBSP, ";", &kPolishMonths},
    {0x0405, "cs", "CZ", "Czech", "Czech Republic", "čeština", "Česká republika", ",", NBSP, ";", &kCzechMonths},
    {0x0419, "ru", "RU", "Russian", "Russia", "русский", "Россия", ",", NBSP, ";", &kRussianMonths},
    {0x0816, "pt", "PT", "Portuguese", "Portugal", "português", "Portugal", ",", NBSP, ";", &kPortugueseMonths},
    {0x0416, "pt", "BR", "Portuguese", "Brazil", "português", "Brasil", ",", ".", ";", &kPortugueseMonths},
    {0x041D, "sv", "SE", "Swedish", "Sweden", "svenska", "Sverige", ",", NBSP, ";", &kSwedishMonths},
    {0x0406, "da", "DK", "Danish", "Denmark", "dansk", "Danmark", ",", ".", ";", &kDanishMonths},
    {0x040B, "fi", "FI", "Finnish", "Finland", "suomi", "Suomi", ",", NBSP, ";", &kFinnishMonths},
    {0x040E, "hu", "HU", "Hungarian", "Hungary", "magyar", "Magyarország", ",", NBSP, ";", &kHungarianMonths},
    {0x041F, "tr", "TR", "Turkish", "Turkey", "Türkçe", "Türkiye", ",", ".", ";", &kTurkishMonths},
    {0x0411, "ja", "JP", "Japanese", "Japan", "日本語", "日本", ".", ",", ",", &kJapaneseMonths},
    {0x0804, "zh", "CN", "Chinese", "China", "中文", "中国", ".", ",", ",", &kChineseMonths},
    {0x0412, "ko", "KR", "Korean", "Korea", "한국어", "대한민국", ".", ",", ",", &kKoreanMonths},
    {0x041B, "sk", "SK", "Slovak", "Slovakia", "slovenčina", "Slovensko", ",", NBSP, ";", &kSlovakMonths},
    {0x0424, "sl", "SI", "Slovenian", "Slovenia", "slovenščina", "Slovenija", ",", ".", ";", &kSlovenianMonths},
};
// Kept apart from kLocales so that enumeration and the searches by language do not find it;
// Resolve selects it explicitly.
constexpr LocaleRecord kInvariant{0x007F, "iv", "IV", "Invariant Language", "Invariant Country",
                                  "Invariant Language", "Invariant Country", ".", ",", ",", &kEnglishMonths};
// clang-format on
#undef NBSP

// A locale as the lookups see it: a record of the table, with the identity of the user's locale
// when the seam names one the table does not hold.
struct Resolved {
    LocaleRecord record;
    // Owned copies, because the user's codes may come from the seam and not from the table. Field
    // lookups must use these and not the codes inside the record.
    std::string iso639, iso3166;
    // Overrides are applied to, and accepted for, a locale only when this is set.
    bool isUser;
};

// Exact match only; null when the table has no such entry. The pointer refers to the static table
// and stays valid.
const LocaleRecord* FindByLcid(LCID lcid) {
    for (const auto& r : kLocales)
        if (r.lcid == lcid) return &r;
    return nullptr;
}

// Tries the seam's LCID first, then its language and country codes. A match by codes takes the
// table's LCID in place of the seam's.
Resolved UserLocale() {
    const auto seam = platform::testing::UserLocale();
    if (const auto* r = FindByLcid(seam.lcid)) return {*r, r->iso639, r->iso3166, true};
    for (const auto& r : kLocales)
        if (seam.iso639 == r.iso639 && seam.iso3166 == r.iso3166) return {r, r.iso639, r.iso3166, true};
    // Unknown to the table: its own identity, the rest from en-US.
    LocaleRecord r = kLocales[0];
    // The record's own codes still say en-US here, which is why the seam's codes are returned
    // beside it.
    r.lcid = seam.lcid;
    return {r, seam.iso639, seam.iso3166, true};
}

// Returns false and leaves the output untouched when nothing matches. The order of the steps
// matters: defaults, invariant, the user's own locale, an exact entry, then a neutral language.
bool Resolve(LCID lcid, Resolved* out) {
    // Drops the sort bits, so 0x00010407 is treated as 0x0407.
    const LANGID id = LANGIDFROMLCID(lcid);
    if (id == LOCALE_NEUTRAL || id == LANG_USER_DEFAULT || id == LANG_SYSTEM_DEFAULT) {
        *out = UserLocale(); // the system's locale is the user's here
        return true;
    }
    if (id == LOCALE_INVARIANT) {
        *out = {kInvariant, kInvariant.iso639, kInvariant.iso3166, false};
        return true;
    }
    // Checked before the table so that naming the user's locale by its number also gets the
    // overrides, and so that a user locale the table lacks can still be found.
    const Resolved user = UserLocale();
    if (id == LANGIDFROMLCID(user.record.lcid)) {
        *out = user;
        return true;
    }
    const LocaleRecord* r = FindByLcid(id);
    // A neutral identifier takes the first entry with the same primary language: 0x0007 gives
    // de-DE (0x0407), and 0x0016 gives pt-PT because it is listed before pt-BR. An unknown
    // sublanguage that is not neutral fails.
    if (!r && SUBLANGID(id) == SUBLANG_NEUTRAL) {
        for (const auto& k : kLocales)
            if (PRIMARYLANGID(static_cast<LANGID>(k.lcid)) == PRIMARYLANGID(id)) {
                r = &k;
                break;
            }
    }
    if (!r) return false;
    *out = {*r, r->iso639, r->iso3166, false};
    return true;
}

// User overrides and per-thread settings.
struct Overrides {
    std::mutex mutex;
    // Keyed by the bare field, without flag bits, and held as UTF-8.
    std::map<LCTYPE, std::string> values;
};
// Allocated once and never destroyed, so it remains usable by code that runs during static
// destruction.
Overrides& UserOverrides() {
    static auto* overrides = new Overrides;
    return *overrides;
}

// Zero means not set, in which case the getters fall back to the user's default.
thread_local LCID t_threadLocale = 0;
thread_local LANGID t_threadUILanguage = 0;

// Clears the overrides for the whole process, but the thread settings only of the thread that runs
// it.
void ResetLocaleState() {
    auto& o = UserOverrides();
    std::lock_guard lock(o.mutex);
    o.values.clear();
    t_threadLocale = 0;
    t_threadUILanguage = 0;
}

// The setters call this, so the reset is registered once, on first use. Before that there is no
// state to clear.
void EnsureResetRegistered() {
    static const bool registered = (platform::testing::RegisterReset(ResetLocaleState), true);
    (void)registered;
}

// The fields whose text Lookup can parse as a number.
bool IsNumberField(LCTYPE field) {
    return field == LOCALE_ILANGUAGE || field == LOCALE_IDEFAULTCODEPAGE ||
           field == LOCALE_IDEFAULTANSICODEPAGE;
}

// The text of a field, or false for a field the layer does not know.
bool FieldText(const Resolved& l, LCTYPE field, std::string* out) {
    const LocaleRecord& r = l.record;
    char hex[8];
    // The subtraction relies on the twelve month constants being consecutive, in the same order as
    // the array.
    if (field >= LOCALE_SMONTHNAME1 && field <= LOCALE_SMONTHNAME12) {
        *out = r.months->full[field - LOCALE_SMONTHNAME1];
        return true;
    }
    if (field >= LOCALE_SABBREVMONTHNAME1 && field <= LOCALE_SABBREVMONTHNAME12) {
        *out = r.months->abbreviated[field - LOCALE_SABBREVMONTHNAME1];
        return true;
    }
    switch (field) {
    case LOCALE_ILANGUAGE:
        // Four hex digits and the NUL fit the buffer, since a LANGID has 16 bits. The record's
        // number is used, so a query for 0x0007 yields "0407".
        std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(LANGIDFROMLCID(r.lcid)));
        *out = hex;
        return true;
    case LOCALE_SLANGUAGE:
        *out = std::string(r.englishLanguage) + " (" + r.englishCountry + ")";
        return true;
    case LOCALE_SENGLANGUAGE:
        *out = r.englishLanguage;
        return true;
    case LOCALE_SNATIVELANGNAME:
        *out = r.nativeLanguage;
        return true;
    case LOCALE_SCOUNTRY:
    case LOCALE_SENGCOUNTRY:
        *out = r.englishCountry;
        return true;
    case LOCALE_SNATIVECTRYNAME:
        *out = r.nativeCountry;
        return true;
    case LOCALE_IDEFAULTCODEPAGE:
    // 65001 is the UTF-8 code page, matching the encoding of the texts handed out by the ANSI
    // functions.
    case LOCALE_IDEFAULTANSICODEPAGE:
        *out = "65001";
        return true;
    case LOCALE_SLIST:
        *out = r.list;
        return true;
    case LOCALE_SDECIMAL:
        *out = r.decimal;
        return true;
    case LOCALE_STHOUSAND:
        *out = r.thousand;
        return true;
    // The codes come from the resolved locale, not its record, so a user locale unknown to the
    // table reports its own codes even though its other texts are those of en-US.
    case LOCALE_SISO639LANGNAME:
        *out = l.iso639;
        return true;
    case LOCALE_SISO3166CTRYNAME:
        *out = l.iso3166;
        return true;
    case LOCALE_SNAME:
        *out = l.iso639 + "-" + l.iso3166;
        return true;
    default:
        return false;
    }
}

// The zero result serves both the functions that return a length and, converted to false, Lookup.
int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// The field's value as text (or as a number for LOCALE_RETURN_NUMBER), with the error set on failure.
bool Lookup(LCID locale, LCTYPE type, std::string* text, DWORD* number, bool* asNumber) {
    Resolved l;
    if (!Resolve(locale, &l)) return Fail(ERROR_INVALID_PARAMETER);
    // The flags must go before the field is compared or used as an override key.
    const LCTYPE field = type & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
    *asNumber = (type & LOCALE_RETURN_NUMBER) != 0;
    if (*asNumber && !IsNumberField(field)) return Fail(ERROR_INVALID_FLAGS);
    if (!FieldText(l, field, text)) return Fail(ERROR_INVALID_FLAGS);
    // LOCALE_NOUSEROVERRIDE asks for the table's value even in the user's locale.
    if (l.isUser && !(type & LOCALE_NOUSEROVERRIDE)) {
        auto& o = UserOverrides();
        std::lock_guard lock(o.mutex);
        if (auto it = o.values.find(field); it != o.values.end()) *text = it->second;
    }
    // The language identifier is hexadecimal text and the code pages are decimal: "0407" becomes
    // 1031, while "65001" stays 65001.
    if (*asNumber)
        *number =
            static_cast<DWORD>(std::strtoul(text->c_str(), nullptr, field == LOCALE_ILANGUAGE ? 16 : 10));
    return true;
}

// Lengths count characters of the target type and include the NUL: "German" needs 7. A size of
// zero only asks for that length; a buffer that is too small gets nothing and the call returns 0.
template <class Char> int Deliver(const std::basic_string<Char>& text, Char* data, int chars) {
    const int needed = static_cast<int>(text.size()) + 1;
    if (chars == 0) return needed;
    if (!data || chars < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(data, text.c_str(), needed * sizeof(Char));
    return needed;
}

template <class Char> int DeliverNumber(DWORD number, Char* data, int chars) {
    // The size of a DWORD in characters, 4 for char and 2 for a two-byte character. The raw bytes
    // are copied without a terminator.
    constexpr int needed = sizeof(DWORD) / sizeof(Char);
    if (chars == 0) return needed;
    if (!data || chars < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(data, &number, sizeof number);
    return needed;
}

BOOL SetOverride(LCID locale, LCTYPE type, const std::string& value) {
    EnsureResetRegistered();
    Resolved l;
    // Only the user's locale can be changed, whether given as a default or by its own number.
    if (!Resolve(locale, &l) || !l.isUser) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The type is compared with its flags still in place, so a flagged type is refused and the map
    // holds only bare fields, as Lookup expects.
    if (type != LOCALE_SDECIMAL && type != LOCALE_STHOUSAND && type != LOCALE_SLIST) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    auto& o = UserOverrides();
    std::lock_guard lock(o.mutex);
    o.values[type] = value;
    return TRUE;
}

} // namespace

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int chars) {
    if (chars < 0) return Fail(ERROR_INVALID_PARAMETER);
    std::string text;
    DWORD number = 0;
    bool asNumber = false;
    if (!Lookup(locale, type, &text, &number, &asNumber)) return 0;
    // The stored text is already UTF-8 and is delivered byte for byte, so the count is in bytes.
    return asNumber ? DeliverNumber(number, data, chars) : Deliver(text, data, chars);
}

int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int chars) {
    if (chars < 0) return Fail(ERROR_INVALID_PARAMETER);
    std::string text;
    DWORD number = 0;
    bool asNumber = false;
    if (!Lookup(locale, type, &text, &number, &asNumber)) return 0;
    // Converted before measuring, so the length returned counts UTF-16 units, not UTF-8 bytes.
    return asNumber ? DeliverNumber(number, data, chars)
                    : Deliver(platform::win32::Utf8ToUtf16(text), data, chars);
}

BOOL SetLocaleInfoA(LCID locale, LCTYPE type, LPCSTR data) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return SetOverride(locale, type, data);
}

BOOL SetLocaleInfoW(LCID locale, LCTYPE type, LPCWSTR data) {
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return SetOverride(locale, type, platform::win32::Utf16ToUtf8(data));
}

BOOL EnumSystemLocalesA(LOCALE_ENUMPROCA callback, DWORD) {
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (const auto& r : kLocales) {
        // Eight hex digits, such as "00000409". The buffer is reused in each round, so a callback
        // that keeps the text must copy it.
        char text[16];
        std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(r.lcid));
        // A callback that returns false ends the enumeration early, which still counts as success.
        if (!callback(text)) break;
    }
    return TRUE;
}

BOOL IsValidLocale(LCID locale, DWORD) {
    Resolved l;
    // Accepts whatever Resolve does, including neutral languages and the default identifiers.
    return Resolve(locale, &l) ? TRUE : FALSE;
}

LCID GetUserDefaultLCID() {
    return UserLocale().record.lcid;
}
LCID GetSystemDefaultLCID() {
    return GetUserDefaultLCID();
}
LANGID GetUserDefaultLangID() {
    return LANGIDFROMLCID(GetUserDefaultLCID());
}
LANGID GetSystemDefaultLangID() {
    return GetUserDefaultLangID();
}
LANGID GetUserDefaultUILanguage() {
    return GetUserDefaultLangID();
}
LANGID GetSystemDefaultUILanguage() {
    return GetUserDefaultLangID();
}

LCID GetThreadLocale() {
    return t_threadLocale ? t_threadLocale : GetUserDefaultLCID();
}

BOOL SetThreadLocale(LCID locale) {
    Resolved l;
    if (!Resolve(locale, &l)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    EnsureResetRegistered();
    // Stores the resolved number, not the argument: 0x0007 is kept as 0x0407, and a default
    // identifier is fixed to the user's locale of this moment. GetLocaleInfo does not consult this
    // setting.
    t_threadLocale = l.record.lcid;
    return TRUE;
}

LANGID GetThreadUILanguage() {
    return t_threadUILanguage ? t_threadUILanguage : GetUserDefaultUILanguage();
}

LANGID SetThreadUILanguage(LANGID language) {
    EnsureResetRegistered();
    // Zero removes the thread's choice, so later reads follow the user's default again.
    if (language == 0) {
        t_threadUILanguage = 0;
        return GetUserDefaultUILanguage();
    }
    Resolved l;
    if (!Resolve(language, &l)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The result is the language now in effect, which may be more specific than the one requested;
    // zero is returned only for failure.
    t_threadUILanguage = LANGIDFROMLCID(l.record.lcid);
    return t_threadUILanguage;
}

namespace platform::win32 {

locale_t CLocale() {
    // Created once, on first use, and shared from then on, so callers must not free it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

// Copies the thread's current locale and replaces only its number category, so decimal points are
// read and written as "." while the other categories stay as they were. If a copy cannot be made,
// the whole C locale is used instead.
ScopedCNumericLocale::ScopedCNumericLocale() : previous_(uselocale(nullptr)), scoped_(nullptr) {
    locale_t base = duplocale(previous_);
    if (base) {
        scoped_ = newlocale(LC_NUMERIC_MASK, "C", base);
        // On success newlocale takes over the base, so it is freed here only on failure.
        if (!scoped_) freelocale(base);
    }
    uselocale(scoped_ ? scoped_ : CLocale());
}

ScopedCNumericLocale::~ScopedCNumericLocale() {
    // The previous locale goes back before the scoped one is freed, because a locale in use must
    // not be freed. uselocale acts on the calling thread, so the object must be destroyed on the
    // thread that created it.
    uselocale(previous_);
    if (scoped_) freelocale(scoped_);
}

} // namespace platform::win32
