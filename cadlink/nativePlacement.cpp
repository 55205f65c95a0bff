#include "cadlink/nativePlacement.h"

namespace cadlink {

unsigned int nativePlacement(const m3dDocumentC&, const mzComStringC&, mzComStringC&) {
    return 1;
}
int placeDocumentWithMacro(const mzComStringC&, const mzComStringC&, int) {
    return 0;
}
bool fillMacroTemplate(const std::string&, const macroValuesT&, std::string&, std::string*) {
    return false;
}
std::string revisionIndex(std::vector<std::string>, const std::string&) {
    return "1";
}
mzComStringC manualPlacedPartName(const mzComStringC& documentFile, const mzComStringC&, bool) {
    return documentFile;
}
bool macroPlacementOpen() {
    return false;
}

} // namespace cadlink
