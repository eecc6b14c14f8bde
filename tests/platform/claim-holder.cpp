// Another process of the program writing an output: claims PATH as a writer does, prints "held"
// or "refused", and keeps the claim until its standard input ends or it is killed.
#include "platform/OutputClaim.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: claim-holder PATH\n");
        return 2;
    }
    const OutputClaim claim(QFile::decodeName(argv[1]));
    std::fputs(claim.Taken() ? "held\n" : "refused\n", stdout);
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
