#include "cli/cmdline/cmdline.h"
#include "cli/convert/convert_programs.h"

#include <iostream>

int main(int argc, char** argv) {
    return RunConvertObject(argc, argv, RunningProgramName(), std::cout, std::cerr,
                            &ConvertObjectFromConsole);
}
