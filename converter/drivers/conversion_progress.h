// The progress callback of conversions.
#pragma once

#include <functional>
#include <string>

// The files (or folders) a conversion step works on.
struct ConversionPathPair {
    std::string source;
    std::string target;
};

// Called with progress 0 and a pair when a driver starts on a folder or a file, and with the
// encoder's progress and no pair while it encodes; false stops the encoding.
using ConversionProgress = std::function<bool(float progress, const ConversionPathPair* pair)>;

// What a directory run did, for the console's summary.
struct ConversionTally {
    int converted = 0; // written
    int refused = 0;   // the source loaded into no objects
    int failed = 0;    // loaded, but encoding or writing failed
    int skipped = 0;   // the target existed and was kept
};
