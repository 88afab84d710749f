// A build step: writes a C++ source that holds the fingerprint of a file, taken once the file is
// made, so that the program can tell whether what it finds at run time is that very file.
//   corvalin_fingerprint FILE VARIABLE OUTPUT

#include <fstream>
#include <iostream>

#include "base/file_fingerprint.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: corvalin_fingerprint FILE VARIABLE OUTPUT\n";
        return 2;
    }
    const corvalin::Result<corvalin::FileFingerprint> fingerprint = corvalin::fingerprintOf(argv[1]);
    if (!fingerprint) {
        std::cerr << "corvalin_fingerprint: " << fingerprint.failure().what() << '\n';
        return 1;
    }
    std::ofstream out(argv[3]);
    out << "// Made by corvalin_fingerprint.\n"
        << "#include \"base/file_fingerprint.h\"\n"
        << "namespace corvalin {\n"
        << "extern const FileFingerprint " << argv[2] << ";\n"
        << "const FileFingerprint " << argv[2] << "{" << fingerprint->size << "ULL, " << fingerprint->hash
        << "ULL};\n"
        << "}  // namespace corvalin\n";
    out.close();
    return out ? 0 : 1;
}
