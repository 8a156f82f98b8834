// Both ciphers (the data-file TEA with its old wrapper, and the custom-deck
// string cipher) under hostile keys and cipher text. Oracle: each deciphers
// its own cipher text to the plain text, and every length is kept.
#include "FuzzSupport.h"

#include "framework/TEA.h"
#include "framework/TEAOld.h"
#include "utils/TEA.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Key text up to the first newline, then the payload.
    const std::string input = fuzzsupport::text(data, size);
    const std::size_t split = input.find('\n');
    const std::string keyText = split == std::string::npos ? input : input.substr(0, split);
    const std::string payload = split == std::string::npos ? std::string() : input.substr(split + 1);

    TEA tea;
    tea.Init(keyText);
    std::vector<unsigned char> buffer(payload.begin(), payload.end());
    tea.encryptBuffer(buffer.data(), buffer.data(), buffer.size());
    tea.decryptBuffer(buffer.data(), buffer.data(), buffer.size());
    if (std::string(buffer.begin(), buffer.end()) != payload)
        std::abort();
    const std::string opened = tea.OpenFile(payload.data(), payload.size());
    if (opened.size() > payload.size() || std::memchr(opened.data(), 0, opened.size()))
        std::abort();

    TEAOld old;
    old.Init(keyText);
    const std::string plain = payload.substr(0, payload.find('\0'));
    const std::string saved = old.SaveFile(plain.c_str());
    if (saved.size() != 8 * plain.size() || old.OpenFile(saved.data(), saved.size()) != plain)
        std::abort();
    old.OpenFile(payload.data(), payload.size());

    const std::string enciphered = utils::tea_encrypt(payload, keyText);
    if (enciphered.size() != payload.size() || utils::tea_decrypt(enciphered, keyText) != payload)
        std::abort();
    if (utils::tea_decrypt(payload, keyText).size() != payload.size())
        std::abort();
    return 0;
}
