#pragma once

#include <cstddef>
#include <string>

class Md5Helper {
public:
    // 32 lower-case hex digits of the MD5 digest of the bytes.
    static std::string md5_hex(const void* bytes, std::size_t length);
};
