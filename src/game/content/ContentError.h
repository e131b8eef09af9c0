// A broken edition, described in one line: the file, where in it, and why. Every
// content step returns a ContentStatus; an empty one means the step succeeded.
#pragma once

#include <optional>
#include <string>

struct ContentError {
    std::string file; // file name inside the edition, or the strings table's file name
    int row = 0;      // 1-based line of the file; 0 when no single row is at fault
    int column = 0;   // 1-based cell of that line; 0 when the whole row is at fault
    std::string reason;

    // "edition error: <file>:<row>:<column>: <reason>", leaving out what does not apply;
    // control bytes of the file name and the reason are written as \n, \r, \t, \xHH.
    std::string Line() const;
};

using ContentStatus = std::optional<ContentError>;

inline ContentStatus Fail(std::string file, int row, int column, std::string reason) {
    return ContentError{std::move(file), row, column, std::move(reason)};
}
inline ContentStatus Fail(std::string file, std::string reason) {
    return ContentError{std::move(file), 0, 0, std::move(reason)};
}
