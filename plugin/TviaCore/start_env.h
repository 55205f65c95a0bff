// The start environment: expands variable references in a text before the core module exists, from
// override variables, start files ("start.env") near the plug-in and the installation, the process
// environment (with the registry's environment and three special folders), the installation's
// registry path keys, and the runtime's platform variables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Sources of a lookup, asked in this order: override, start files, environment, user keys, machine
// keys, runtime.
constexpr uint32_t kSourceOverride = 0x20;
constexpr uint32_t kSourceStartFiles = 0x10;
constexpr uint32_t kSourceEnvironment = 0x08;
constexpr uint32_t kSourceUserKeys = 0x02;
constexpr uint32_t kSourceMachineKeys = 0x04;
constexpr uint32_t kSourceRuntime = 0x01;
constexpr uint32_t kSourceAll = 127;

inline constexpr char kNoStartFilesVariable[] = "VELTRA_NOSTARTENV";
inline constexpr char16_t kInstallDirVariable[] = u"VELTRA_INSTALLDIR";
inline constexpr char16_t kDirOfThisFileVariable[] = u"DirOfThisFile";
// Registry values are read up to this size; a larger one counts as missing.
constexpr uint32_t kMaxRegistryValueBytes = 65536;
// Bounds of one expansion: nesting of variables that refer to others, and the length of a value.
constexpr int kMaxExpansionDepth = 16;
constexpr int kMaxExpansionLookups = 512;
constexpr size_t kMaxExpandedChars = 32767;

// The text with every reference whose name a source of the mask knows replaced by its value;
// unknown references stay as written. May be called from any thread.
std::u16string expandEnvironment(std::u16string_view text, uint32_t sources);

// The same expansion against the given variables only (later definitions of a name win).
std::u16string expandWithVariables(std::u16string_view text,
                                   const std::vector<std::pair<std::u16string, std::u16string>>& variables);

void setOverrideVariable(std::u16string_view name, std::u16string_view value);
void setOverrideVariable(const char* name, const char* value);
void setRuntimeVariable(std::u16string_view name, std::u16string_view value);
void setRuntimeVariable(const char* name, const char* value);

// A reference found in a text: where it stands, its text and the variable's name.
struct mzVariableRefS {
    size_t position;
    std::u16string text;
    std::u16string name;
};
// "%NAME%", "$NAME", "$(NAME)" and "${NAME}" references in the order they appear.
std::vector<mzVariableRefS> scanVariableRefs(std::u16string_view text);

// The start file found by searching upwards from a path (the plug-in's file, or the installation
// folder): the candidate in each folder from the innermost out, up to the root or the share of a
// network path. A candidate that others than its owner and the administrator could have written
// is passed over (see docs/plugin-runtime.md). Returns the candidate's folder and its bytes.
struct mzFoundStartFileS {
    std::u16string folder; // with forward slashes, no trailing slash
    std::string bytes;
};
bool findStartFile(std::u16string_view fromPath, mzFoundStartFileS* found);
