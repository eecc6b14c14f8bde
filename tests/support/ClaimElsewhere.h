// Another process of the program that claims an output (the claim-holder program, whose path
// the test target gives as CLAIM_HOLDER) and holds it for the helper's lifetime, or until it is
// killed as a crash would end it.
#pragma once

#include <QFile>
#include <QString>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

class ClaimElsewhere {
public:
    explicit ClaimElsewhere(const QString& path)
    {
        int answer[2], input[2];
        if (::pipe2(answer, O_CLOEXEC) != 0 || ::pipe2(input, O_CLOEXEC) != 0)
            return;
        QByteArray native = QFile::encodeName(path);
        char* const args[] = {const_cast<char*>(CLAIM_HOLDER), native.data(), nullptr};
        child_ = ::fork();
        if (child_ == 0) {
            ::dup2(input[0], 0);
            ::dup2(answer[1], 1);
            ::execv(CLAIM_HOLDER, args);
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(answer[1]);
        input_ = input[1];
        char said[5] = {};
        held_ = child_ > 0 && ::read(answer[0], said, sizeof said) == sizeof said
                && std::memcmp(said, "held\n", sizeof said) == 0;
        ::close(answer[0]);
    }
    ClaimElsewhere(const ClaimElsewhere&) = delete;
    ClaimElsewhere& operator=(const ClaimElsewhere&) = delete;
    ~ClaimElsewhere()
    {
        if (input_ >= 0)
            ::close(input_); // its input ends: it lets go and exits
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
    }

    // It claimed the path.
    bool Held() const { return held_; }
    // Ends it with SIGKILL: nothing of it runs to let go of the claim.
    void Kill()
    {
        if (child_ <= 0)
            return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int input_ = -1;
    bool held_ = false;
};
