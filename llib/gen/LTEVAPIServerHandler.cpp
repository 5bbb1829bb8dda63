/*
 * Answers two built-in commands, matched exactly on the first argument, and passes others to the
 * derived class with arguments and reply buffer unchanged.
 */
#include "llib/gen/LTEVAPIServerHandler.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LProductInfo.h"

#include <cstring>

int LTEVAPIServerHandler::ExecuteCommand(int argc, char** argv, char* reply) {
    // argv[0] is already the command, so an empty list is refused before strcmp reads it.
    if (argc < 1) {
        utf8strlcpy(reply, "コマンドが指定されていません。", kLTEVAPIReplySize);
        return -2;
    }
    if (strcmp(argv[0], "-testapi") == 0) {
        if (argc < 2) {
            utf8strlcpy(reply, "APIテスト失敗（データ無し）。", kLTEVAPIReplySize);
            return -1;
        }
        tplsnprintf(reply, kLTEVAPIReplySize, "APIテスト完了[%s]。", argv[1]);
        return 0;
    }
    if (strcmp(argv[0], "-version") == 0) {
        utf8strlcpy(reply, kLProductVersion, kLTEVAPIReplySize);
        return 0;
    }
    return EvAPICommand(argc, argv, reply);
}
