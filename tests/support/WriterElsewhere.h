// Another process that holds a file open for writing for the helper's lifetime, as a recorder
// does between two writes. A forked child opens the file and waits for the end of a pipe.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

class WriterElsewhere {
public:
    explicit WriterElsewhere(const QString& path)
    {
        int ready[2];
        if (pipe(ready) != 0 || pipe(go_) != 0)
            return;
        const QByteArray native = QFile::encodeName(path);
        child_ = fork();
        if (child_ == 0) {
            close(go_[1]); // else the read below never meets the end
            close(ready[0]);
            const int fd = open(native.constData(), O_WRONLY | O_APPEND);
            char c = fd >= 0 ? 'r' : 'x';
            (void)!write(ready[1], &c, 1);
            (void)!read(go_[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(go_[0]);
        char c = 0;
        holding_ = child_ > 0 && read(ready[0], &c, 1) == 1 && c == 'r';
        close(ready[0]);
    }
    WriterElsewhere(const WriterElsewhere&) = delete;
    WriterElsewhere& operator=(const WriterElsewhere&) = delete;
    ~WriterElsewhere()
    {
        close(go_[1]);
        if (child_ > 0)
            waitpid(child_, nullptr, 0);
    }
    // The child has the file open.
    bool Holding() const { return holding_; }

private:
    int go_[2] = {-1, -1};
    pid_t child_ = -1;
    bool holding_ = false;
};
