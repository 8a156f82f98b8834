// The framework's byte stream: the input is both the stream and, from its
// first bytes, the order of reads, seeks and joins made on it. A read that
// cannot be satisfied must leave the index where it was.
#include "FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "framework/QMInputStream.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    engine::AutoreleasePool pool;
    const std::size_t steps = data[0] % 32;
    const std::size_t program = 1 + steps < size ? 1 + steps : size;
    QMInputStream* stream = QMInputStream::createWithData(data + program, size - program);
    QMInputStream* other = QMInputStream::createWithData(data, program);
    for (std::size_t i = 1; i < program; ++i) {
        const std::uint8_t op = data[i];
        const std::size_t before = stream->getIndex();
        switch (op % 8) {
        case 0: stream->readChar(); break;
        case 1: stream->readShort(); break;
        case 2: stream->readInt(); break;
        case 3: stream->readUTF(); break;
        case 4: stream->readCCString(); break;
        case 5: stream->seek(op / 8); break;
        case 6: stream->join(other, op / 8 % 4, op / 32); break;
        case 7: stream->insert(other, op / 8 % 4, op / 32); break;
        }
        if (stream->getIndex() > stream->getLength())
            std::abort();
        if (op % 8 < 5 && stream->getIndex() < before)
            std::abort();
        stream->checkIsSafeRead();
        stream->getRemain();
    }
    return 0;
}
