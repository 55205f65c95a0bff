// The node commands of the 3D build whose work is not part of the part builder yet: feature
// patterns and foreign features. They are
// registered so that the reader knows their keywords, and build nothing.
#pragma once

#include "libs/TviaMetaApi/metaread/reader.h"

template <const char* Keyword> class pendingCommandT : public metaComC {
public:
    pendingCommandT() : metaComC(mzComStringC(Keyword)) {}
    void execute(metaReaderC&, metaTreePtrT, void*) override {}
};

inline constexpr char kKeywordFeatPattern[] = "FEATPATTERN";
inline constexpr char kKeywordForeign[] = "FOEFEAT";

class meta3dComFeatPatC : public pendingCommandT<kKeywordFeatPattern> {};
class meta3dComFeatForeignC : public pendingCommandT<kKeywordForeign> {};
