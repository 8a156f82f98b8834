#pragma once

#include "engine/base/Ref.h"

class QMData;

// Random personal names (surname then given name) from a JSON name file
// {"surnames": [...], "male": [...], "female": [...]}.
class QMNameGenerator {
public:
    QMNameGenerator();
    virtual ~QMNameGenerator();
    QMNameGenerator(const QMNameGenerator&) = delete;
    QMNameGenerator& operator=(const QMNameGenerator&) = delete;

    // Clears the three lists.
    virtual void init();

    // Plain JSON text, no cipher. Seeds the 48-bit random generator with the
    // time in seconds. False when the file cannot be read or a list is
    // missing or empty.
    [[nodiscard]] bool loadNameFile(const char* path);
    // A female given name when gender is non-zero, else a male one; held by
    // an autoreleased engine string. "" before a file was loaded.
    const char* generateName(int gender) const;

private:
    engine::RefPtr<QMData> m_nameFile;
    const QMData* m_surnames = nullptr;
    const QMData* m_male = nullptr;
    const QMData* m_female = nullptr;
};
