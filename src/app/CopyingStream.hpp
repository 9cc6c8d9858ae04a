#pragma once

#include <ostream>
#include <streambuf>
#include <string>

// Passes everything written on to another stream and keeps a copy of it, so
// that what a part of the game reports on standard error can also be shown.
class CopyingStream : public std::ostream {
public:
    explicit CopyingStream(std::ostream& target) : std::ostream(&buffer_), buffer_(target) {}
    CopyingStream(const CopyingStream&) = delete;
    CopyingStream& operator=(const CopyingStream&) = delete;

    const std::string& copy() const { return buffer_.copy; }

private:
    struct Buffer : std::streambuf {
        explicit Buffer(std::ostream& out) : target(out) {}
        int_type overflow(int_type character) override {
            if (!traits_type::eq_int_type(character, traits_type::eof())) {
                copy.push_back(traits_type::to_char_type(character));
                target.put(traits_type::to_char_type(character));
            }
            return traits_type::not_eof(character);
        }
        std::streamsize xsputn(const char* text, std::streamsize count) override {
            copy.append(text, static_cast<std::size_t>(count));
            target.write(text, count);
            return count;
        }
        int sync() override {
            target.flush();
            return 0;
        }
        std::ostream& target;
        std::string copy;
    };

    Buffer buffer_;
};
