// The node commands of the 3D build whose work is not part of the part builder yet: assemblies and
// their mates and foreign features. They are registered so that the reader knows their keywords,
// and build nothing.
#pragma once

#include "libs/TviaMetaApi/metaread/reader.h"

template <const char* Keyword> class pendingCommandT : public metaComC {
public:
    pendingCommandT() : metaComC(mzComStringC(Keyword)) {}
    void execute(metaReaderC&, metaTreePtrT, void*) override {}
};

inline constexpr char kKeywordAssembly[] = "ASSEMBLY";
inline constexpr char kKeywordMates[] = "MATES";
inline constexpr char kKeywordForeign[] = "FOEFEAT";

class meta3dComAsmC : public pendingCommandT<kKeywordAssembly> {};
class meta3dComMatesC : public pendingCommandT<kKeywordMates> {};
class meta3dComFeatForeignC : public pendingCommandT<kKeywordForeign> {};
