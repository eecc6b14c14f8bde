// A UTF-8 text stream on a container child.
#pragma once

#include <QIODevice>
#include <QString>
#include <QTextStream>
#include <memory>

class ChildTextStream {
public:
    explicit ChildTextStream(std::unique_ptr<QIODevice> device);
    ~ChildTextStream();
    ChildTextStream(const ChildTextStream&) = delete;
    ChildTextStream& operator=(const ChildTextStream&) = delete;

    QString ReadAll();
    // The next line without its line end; an empty text at the end.
    QString ReadLine();
    bool AtEnd() const;
    // Buffered; Flush or Close raises IOException when the bytes did not land.
    void Write(const QString& text);
    void Flush();
    void Close();

private:
    std::unique_ptr<QIODevice> device_;
    QTextStream text_;
};
