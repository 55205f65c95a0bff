// The node command of the 3D build whose work is not part of the part builder yet: foreign
// features. It is registered so that the reader knows its keyword, and builds nothing.
#pragma once

#include "libs/TviaMetaApi/metaread/reader.h"

template <const char* Keyword> class pendingCommandT : public metaComC {
public:
    pendingCommandT() : metaComC(mzComStringC(Keyword)) {}
    void execute(metaReaderC&, metaTreePtrT, void*) override {}
};

inline constexpr char kKeywordForeign[] = "FOEFEAT";

class meta3dComFeatForeignC : public pendingCommandT<kKeywordForeign> {};
