#pragma once
// Commands handed to the running program from the command line: the handler answers the
// test and version commands itself and passes every other one to EvAPICommand.

#include <cstddef>

// The reply buffer every command writes into.
inline constexpr size_t kLTEVAPIReplySize = 8192;

class LTEVAPIServerHandler {
public:
    virtual ~LTEVAPIServerHandler() = default;

    // reply holds kLTEVAPIReplySize bytes. Answers the command's status.
    int ExecuteCommand(int argc, char** argv, char* reply);

    virtual int EvAPICommand(int argc, char** argv, char* reply) = 0;
};
