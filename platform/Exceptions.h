// The program's typed failures. Each carries a plain message for the crash dialog.
#pragma once

#include <stdexcept>
#include <string>

// Base of every typed failure below: catching it catches them all, and what() gives the message.
class VantorelException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // Each subclass reports its own class name here, whatever message it carries.
    virtual const char* typeName() const noexcept = 0;
};

// Defines one concrete subclass per name; its default message is the class name, and typeName()
// returns that name even when a custom message is given.
#define VANTOREL_EXCEPTION(Name)                                                   \
    class Name : public VantorelException {                                        \
    public:                                                                        \
        explicit Name(const std::string& what = #Name) : VantorelException(what) {} \
        const char* typeName() const noexcept override { return #Name; }           \
    };

VANTOREL_EXCEPTION(IOException)
VANTOREL_EXCEPTION(UnsupportedFormatException)
VANTOREL_EXCEPTION(NilObjectException)
VANTOREL_EXCEPTION(FunctionNotFoundException)
VANTOREL_EXCEPTION(ThreadAccessingUIException)

#undef VANTOREL_EXCEPTION
