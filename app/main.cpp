/*
 * Runs the program unless the command line already gave an exit code.
 */
#include "app/program.h"

int main(int argc, char** argv) {
    const cm::CommandLine line = cm::ReadCommandLine(argc, argv);
    if (line.exitCode) return *line.exitCode;
    return cm::RunProgram(argc, argv, {}, line.file);
}
