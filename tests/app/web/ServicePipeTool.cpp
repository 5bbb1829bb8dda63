// The raw pipe client as a command: "version", "alive", "stop", or
// "send <kind> <command> [payload]" (numbers in C notation); prints the answer's result
// and, for data answers, its text. Exit status 0 when an answer came (or, for kind 1,
// when the request was sent).
#include "tests/app/web/ServicePipeClient.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using tallion_test::PipeMessage;
using tallion_test::ServicePipeClient;

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s version|alive|stop|send <kind> <command> [payload]\n", argv[0]);
        return 2;
    }
    ServicePipeClient client;
    if (!client.Connect()) {
        fprintf(stderr, "no service pipe at %s\n", tallion_test::ServicePipePath().c_str());
        return 1;
    }
    uint16_t kind = kServiceKindControlWithResult;
    uint32_t command = 0;
    std::string payload;
    if (strcmp(argv[1], "version") == 0) {
        kind = kServiceKindControlWithReturnData;
        command = kServiceCommandGetVersion;
    } else if (strcmp(argv[1], "alive") == 0) {
        command = kServiceCommandAlive;
    } else if (strcmp(argv[1], "stop") == 0) {
        command = kServiceCommandStopSoon;
    } else if (strcmp(argv[1], "send") == 0 && argc >= 4) {
        kind = static_cast<uint16_t>(strtoul(argv[2], nullptr, 0));
        command = static_cast<uint32_t>(strtoul(argv[3], nullptr, 0));
        if (argc >= 5)
            payload = argv[4];
    } else {
        fprintf(stderr, "unknown request %s\n", argv[1]);
        return 2;
    }
    if ((kind & ~kServiceKindNoPayload) == kServiceKindControl)
        return client.Request(kind, command, payload) ? 0 : 1;
    PipeMessage answer;
    if (!client.Ask(kind, command, answer, 10000, payload)) {
        fprintf(stderr, "no answer\n");
        return 1;
    }
    if (kind == kServiceKindControlWithReturnData && !answer.payload.empty())
        printf("%s\n", std::string(answer.Text().c_str()).c_str());
    else
        printf("%u\n", answer.header.command);
    return 0;
}
