// Enciphers the authored deck tables into the files the game reads:
//   tablegen SETTINGS.json SOURCE.json OUTPUT.qjs
// The key text is the settings' "dataFileKeyText".
#include "engine/base/AutoreleasePool.h"
#include "framework/QMData.h"
#include "framework/TEA.h"

#include <json/json.h>

#include <cstdio>
#include <fstream>
#include <sstream>

// Loads the cipher key and the source table, then writes the table out through the cipher. The
// output path is handed on only after both inputs have loaded, so a bad input leaves an existing
// output alone. A wrong argument count exits with 2, the failures reported after it with 1.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SETTINGS.json SOURCE.json OUTPUT.qjs\n", argv[0]);
        return 2;
    }
    std::ifstream settingsFile(argv[1]);
    Json::Value settings;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!settingsFile || !Json::parseFromStream(builder, settingsFile, &settings, &errors)
        || !settings["dataFileKeyText"].isString()) {
        std::fprintf(stderr, "%s: no dataFileKeyText\n", argv[1]);
        return 1;
    }
    std::ifstream sourceFile(argv[2]);
    std::stringstream source;
    source << sourceFile.rdbuf();
    // Tests the file stream, not the string stream: a file that cannot be opened stops here, while
    // an empty one goes on to the parser.
    if (!sourceFile) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }

    engine::AutoreleasePool pool;
    QMData* table = QMDataLoad(source.str().c_str());
    if (!table) {
        std::fprintf(stderr, "%s is not valid JSON\n", argv[2]);
        return 1;
    }
    TEA cipher;
    cipher.Init(settings["dataFileKeyText"].asString());
    const bool written = QMDataDumpToFile(argv[3], table, &cipher);
    // Released before the result is checked, so both exits below give the table up.
    table->release();
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
