/*
 * Keeps a profile's stock in step with an inventory server through two jobs that run one after the
 * other on a single thread. Each cycle first turns the queued records into one sum per item code
 * and sends these, then fetches the item file and writes its rows into the item list. Both jobs
 * work on the same LinkSyncJobData, which carries the connection, the error text, the download
 * times and the open sums from one step to the next. A job takes an entry out of the sums only
 * once it is settled, so whatever is left after a failure or a stop can be queued again.
 */
#include "app/net/ItemSyncThread.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LStock.h"
#include "llib/gen/LCSVFileReader.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LProcessRecvLine.h"
#include "llib/gen/LRecordText.h"
#include "llib/net/LHTTPClient.h"
#include "llib/net/LIPAddress.h"
#include "llib/net/LIPSocket.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <set>
#include <unistd.h>

namespace {

// One less than the reply and error buffers hold, so that an encoded value of full length still
// fits such a buffer with its terminator.
constexpr size_t kEncodedLimit = 259;
constexpr size_t kReplyBufferSize = 260;
constexpr unsigned kQuantityTimeoutMs = 20000;
constexpr unsigned kConnectTimeoutMs = 10000;
constexpr unsigned kSendTimeoutMs = 20000;
constexpr unsigned kFirstLineTimeoutMs = 60000;
constexpr time_t kFullDownloadSeconds = 86400;
constexpr time_t kDownloadSeconds = 900;
// A summed change of this size or less counts as none and is not sent.
constexpr double kSmallestChange = 2.220446049250313e-16;

constexpr const char* kTestSuccess1 = "Quantity Change Not Supported\n";
constexpr const char* kTestSuccess2 = "Connection test successful.\n";
constexpr const char* kChangeSent = "Quantity Change Successful\n";
// Compared by its beginning only, since the reply may go on after it.
constexpr const char* kChangeRejected = "Quantity change failed -- invalid item name:";
constexpr size_t kChangeRejectedLength = 41;
constexpr const char* kAccepted = "Connection Accepted";

// The typed connection of a test, else the stored one.
LinkSyncConnection ReadOptions(const LinkSyncJobData& data) {
    // Typed values win as a whole: no single field is filled in from the stored record.
    if (data.typed)
        return *data.typed;
    LinkSyncConnection options;
    LFileStoreListBase misc(data.profile.GetDataStore(), kLListMisc, kLListKeyField);
    LRecord record;
    // Without a stored record the address stays empty and the port 0, and the connection attempt
    // reports the problem.
    if (!misc.Load("Options", record))
        return options;
    LStringLongTemplate<char> text;
    record.GetString("ServerAddress", "", text);
    options.address = text.c_str();
    record.GetString("ClientAuthKey", "", text);
    options.key = text.c_str();
    record.GetString("ClientLocation", "", text);
    options.location = text.c_str();
    // Keeps the low 16 bits, the range of a TCP port: 65537 becomes 1.
    options.port = record.GetInt("ServerPort", 0) & 0xFFFF;
    return options;
}

void SetError(LinkSyncJobData& data, const char* text) {
    LCharsetsCopyCut(data.szError, sizeof data.szError, text, strlen(text));
}

template <class... A>
void SetErrorF(LinkSyncJobData& data, const char* format, const A&... args) {
    tplsnprintf(data.szError, sizeof data.szError, format, args...);
}

// Removes the queue records behind one item's sum, then forgets their keys. A code without keys is
// harmless: the lookup makes an empty entry and the erase takes it away again. The code must not
// be a reference to the key inside markedKeys, which the erase destroys.
void DeleteMarked(LinkSyncJobData& data, const std::string& code) {
    SyncItemList list(data.profile);
    for (const std::string& key : data.markedKeys[code])
        list.Delete(key.c_str());
    data.markedKeys.erase(code);
}

void DeleteAllMarked(LinkSyncJobData& data) {
    SyncItemList list(data.profile);
    for (const auto& [code, keys] : data.markedKeys) {
        for (const std::string& key : keys)
            list.Delete(key.c_str());
    }
    data.markedKeys.clear();
}

// The keys of the records of a list.
std::vector<std::string> Keys(const LFileStoreListBase& list) {
    std::vector<std::string> keys;
    // Reads the names from the folder itself; a folder that cannot be opened gives no keys. The
    // result is a snapshot, so callers may delete or add records while they walk through it.
    if (DIR* folder = opendir(list.GetListFolder())) {
        while (const dirent* entry = readdir(folder)) {
            std::string name = entry->d_name;
            char key[kLFixedBufferSize];
            // The size test keeps a bare ".dat" out, and a name that does not decode to a key is
            // passed over.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0 &&
                LRecordDecodeKey(name.substr(0, name.size() - 4).c_str(), key))
                keys.push_back(key);
        }
        closedir(folder);
    }
    return keys;
}

// Turns "%41" into "A". A percent sign without two hex digits after it, as in "100%", makes the
// whole text invalid. The first digit is tested before the second, so a sign at the very end never
// leads to a read past the terminator.
bool DecodePercent(const char* text, std::string& out) {
    out.clear();
    for (const char* c = text; *c; ++c) {
        if (*c != '%') {
            out += *c;
            continue;
        }
        if (!isxdigit(static_cast<unsigned char>(c[1])) ||
            !isxdigit(static_cast<unsigned char>(c[2])))
            return false;
        char hex[3] = {c[1], c[2], 0};
        out += static_cast<char>(strtol(hex, nullptr, 16));
        c += 2;
    }
    return true;
}

// A number as the formats read it: at least one digit and no letters.
bool LooksNumeric(const char* text) {
    bool digit = false;
    for (const char* c = text; *c; ++c) {
        // Separators and signs pass, so "-1,234.5" is accepted, while "1e5" and a lone "-" are
        // not.
        if (isalpha(static_cast<unsigned char>(*c)))
            return false;
        digit = digit || isdigit(static_cast<unsigned char>(*c));
    }
    return digit;
}

// One line of the item file, with its numbers still as text. They are converted in ApplyRow, where
// the profile's currency and number formats are at hand; an empty ideal or warn text means that
// the server gave no value.
struct ItemRow {
    std::string code, description;
    std::string price, quantity, tax, ideal, warn;
};

// False for a row that cannot be applied; its code is still given when it has one.
bool ReadRow(LCSVFileReader& reader, ItemRow& row) {
    std::vector<std::string> fields;
    for (LCSVReaderRow columns(reader); !columns.IsFinished();) {
        LStringLongTemplate<char> field;
        columns.GetCol(field);
        fields.push_back(field.c_str());
    }
    // A code of blanks names no item.
    row.code = fields.empty() || fields[0].find_first_not_of(" \t") == std::string::npos
                   ? std::string()
                   : fields[0];
    if (row.code.empty())
        return false;
    // The code is already stored at this point, so that the caller can still protect the item when
    // the rest of its row is rejected. Price and quantity are required; the second column is not
    // used.
    if (fields.size() < 5 || !LooksNumeric(fields[2].c_str()) || !LooksNumeric(fields[4].c_str()) ||
        !DecodePercent(fields[3].c_str(), row.description))
        return false;
    // Pads a short row with empty texts, so a row of five columns can be read like one of eight;
    // further columns are cut off.
    fields.resize(8);
    if ((!fields[6].empty() && !LooksNumeric(fields[6].c_str())) ||
        (!fields[7].empty() && !LooksNumeric(fields[7].c_str())))
        return false;
    row.price = fields[2];
    row.quantity = fields[4];
    row.tax = fields[5];
    row.ideal = fields[6];
    row.warn = fields[7];
    return true;
}

void ApplyRow(LProfile& profile, const LFileStoreListBase& items, const ItemRow& row) {
    const LLocaleCurrencyProfile& formats = profile.GetCurrencyProfile();
    // Sets absolute values and adds nothing up, so applying the same row twice gives the same
    // record. This is what lets a partial download overlap the one before it.
    items.Update(row.code.c_str(), [&](LRecord& item) {
        // A record made here is marked as the link's own.
        if (item.GetFields().IsEmpty())
            item.SetString("Sync", "1");
        item.SetString("ManageInventory", "1");
        item.SetInt64("Value", LLocaleFormatTextToCurrency(formats, row.price.c_str()));
        item.SetString("Description", row.description.c_str());
        item.SetFloat("Quantity", LLocaleFormatTextToFloat(formats, row.quantity.c_str()));
        // True for a text that begins with "1". With other texts the rate already in the record
        // stays as it is.
        if (row.tax.rfind("1", 0) == 0)
            item.SetInt("TaxRate", 1);
        // An empty column leaves the stored quantity alone instead of setting it to zero.
        if (!row.ideal.empty())
            item.SetFloat("IdealQuantity", LLocaleFormatTextToFloat(formats, row.ideal.c_str()));
        if (!row.warn.empty())
            item.SetFloat("WarnQuantity", LLocaleFormatTextToFloat(formats, row.warn.c_str()));
        return true;
    });
}

} // namespace

std::string ItemSyncEncode(const char* text) {
    std::string out;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        bool plain = isalnum(*c) || strchr("-._~!", *c);
        size_t width = plain ? 1 : 3;
        // Stops before an escape that would not fit whole, and drops all that follows. For
        // example, 90 blanks become 86 escapes of 258 characters, as the next would make 261.
        if (out.size() + width > kEncodedLimit)
            break;
        if (plain) {
            out += static_cast<char>(*c);
        } else {
            char escaped[4];
            snprintf(escaped, sizeof escaped, "%%%02X", *c);
            out += escaped;
        }
    }
    return out;
}

// Sends the sums one request at a time, or in a test only asks whether the server answers. Settled
// entries leave both maps at once; on a failure or a stop the current entry and those after it
// remain for SendQuantityChanges to queue again.
LProcessResult Process(LProcessInterface& process, LinkSyncQuantityChangeData& job) {
    LinkSyncJobData& data = job.data;
    LinkSyncConnection options = ReadOptions(data);
    std::string key = ItemSyncEncode(options.key.c_str());
    std::string address = ItemSyncEncode(options.address.c_str());
    std::string location = ItemSyncEncode(options.location.c_str());
    process.SetStatusF(1, "%sをポート%d経由で接続しようとしています。", options.address.c_str(),
                       options.port);
    char reply[kReplyBufferSize];
    // Prefers the server's own words as the error text and names the address and port when no
    // reply came. It reads the reply, so each request must empty that buffer first.
    auto failed = [&]() {
        if (reply[0])
            SetError(data, reply);
        else
            SetErrorF(data, "%sをポート%d経由で接続できません。", address.c_str(), options.port);
        return kLProcessFailed;
    };
    if (data.bTest) {
        LStringLongTemplate<char> url;
        url.sprintf("%s:%d/link-quantitychange?auth=%s&loc=%s&test=1", address.c_str(),
                    options.port, key.c_str(), location.c_str());
        reply[0] = 0;
        ProcessHTTPGet(process, url.c_str(), reply, sizeof reply, kQuantityTimeoutMs);
        // Both answers pass the test: a server that takes no quantity changes has still been
        // reached. The queue is not touched.
        if (strcmp(reply, kTestSuccess1) == 0 || strcmp(reply, kTestSuccess2) == 0)
            return kLProcessDone;
        return failed();
    }
    if (data.quantities.empty())
        return kLProcessDone;
    process.SetStatus("数量変更データを送信中...", 1);
    // Each item is an equal share of the progress, so with four items a finished one adds 0.25.
    double step = 1.0 / static_cast<double>(data.quantities.size());
    double progress = 0;
    while (!data.quantities.empty()) {
        if (process.IsToStop())
            return kLProcessStopped;
        auto entry = data.quantities.begin();
        // Changes that cancel out, such as +3 and -3, need no request, but their records are still
        // removed below.
        if (std::fabs(entry->second) > kSmallestChange) {
            std::string code = ItemSyncEncode(entry->first.c_str());
            LStringLongTemplate<char> url;
            url.sprintf("%s:%d/link-quantitychange?auth=%s&item=%s&loc=%s&qty=%f", address.c_str(),
                        options.port, key.c_str(), code.c_str(), location.c_str(), entry->second);
            reply[0] = 0;
            LProcessResult sent =
                ProcessHTTPGet(process, url.c_str(), reply, sizeof reply, kQuantityTimeoutMs);
            // Only a stop is told by the result; other failures show in the reply, which then
            // matches none of the known texts.
            if (sent == kLProcessStopped)
                return kLProcessStopped;
            if (strcmp(reply, kTestSuccess1) == 0) {
                // The server takes no quantity changes: the queue is dropped.
                DeleteAllMarked(data);
                data.quantities.clear();
                return kLProcessDone;
            }
            // A change rejected for its item name counts as settled too, so one unknown code does
            // not hold up the items after it. With other replies the run ends here and the entry
            // stays queued.
            if (strcmp(reply, kChangeSent) != 0 &&
                strncmp(reply, kChangeRejected, kChangeRejectedLength) != 0)
                return failed();
        }
        // Must come before the erase, because the code passed on lives in the map entry.
        DeleteMarked(data, entry->first);
        data.quantities.erase(entry);
        progress += step;
        process.SetProgress(progress);
    }
    return kLProcessDone;
}

// Downloads the item file and applies it row by row. The connection is made before the times are
// looked at, so an unreachable server is reported even when no download is due.
LProcessResult Process(LProcessInterface& process, LinkSyncItemUpdateData& job) {
    LinkSyncJobData& data = job.data;
    LinkSyncConnection options = ReadOptions(data);
    std::string key = ItemSyncEncode(options.key.c_str());
    process.SetStatusF(1, "%sをポート%d経由で接続しようとしています。", options.address.c_str(),
                       options.port);
    std::string address = ItemSyncEncode(options.address.c_str());
    // The connection.
    LIPAddressMultiHomedWithPort addresses;
    LIPSocketTCP socket;
    LProcessResult result =
        addresses.Resolve(process, options.address.c_str(), static_cast<uint16_t>(options.port));
    if (result == kLProcessDone)
        result = ProcessConnect(process, socket, addresses, kConnectTimeoutMs);
    // The text is set for a stop as well, but the thread reads it only after kLProcessFailed.
    if (result != kLProcessDone) {
        SetErrorF(data, "%sをポート%d経由で接続できません。", options.address.c_str(),
                  options.port);
        return result;
    }
    // Full, partial or no download.
    time_t now = LClockGetTime();
    std::string since;
    // Both times start at 0, so the first cycle is a full download. The time moves on only after
    // success, so a failed full download is tried again in the next cycle.
    bool full = now - data.lastFullDownload > kFullDownloadSeconds;
    if (!full) {
        // A thread woken five minutes after a download ends here, with the connection checked and
        // nothing fetched.
        if (now - data.lastDownload < kDownloadSeconds)
            return kLProcessDone;
        // One second more than has passed: 900 seconds after the last download it asks for 901.
        // The overlap keeps a change made in that same second from being missed.
        since = "&sinceseconds=" + std::to_string(static_cast<long>(now - data.lastDownload + 1));
    }
    // The request.
    std::string location = ItemSyncEncode(options.location.c_str());
    LStringLongTemplate<char> request;
    request.sprintf("GET /link-sync?auth=%s%s%s&loc=%s HTTP/1.0\r\nHost: %s\r\n\r\n", key.c_str(),
                    since.c_str(), data.bTest ? "&test=1" : "", location.c_str(), address.c_str());
    result = ProcessSend(process, socket, request.c_str(), request.GetLength(), kSendTimeoutMs);
    if (result != kLProcessDone) {
        SetError(data, "サーバーが受信に失敗しました。");
        return result;
    }
    // 5-6. The first line.
    if (process.IsToStop())
        return kLProcessStopped;
    char line[kLFixedBufferSize] = {};
    LFixedLengthStringWriterTemplate<char> writer(line, sizeof line);
    result = ProcessRecvLineToWriter(process, socket, writer, kFirstLineTimeoutMs,
                                     kLFixedBufferSize - 1);
    if (result != kLProcessDone) {
        SetError(data, "サーバーが接続要求への応答に失敗しました。");
        return result;
    }
    if (process.IsToStop())
        return kLProcessStopped;
    size_t length = strlen(line);
    // The line may still carry the carriage return of a network line end, which would spoil the
    // exact comparison.
    if (length > 0 && line[length - 1] == '\r')
        line[length - 1] = 0;
    if (strcmp(line, kAccepted) != 0) {
        SetError(data, "サーバーが接続を受け付けませんでした。");
        return kLProcessFailed;
    }
    // The item file.
    process.SetStatus("接続完了 -- 項目データをダウンロード中...", 1);
    char shared[kLFixedBufferSize], path[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    LFile::_MakeFilePath(path, shared, kItemSyncFileName, "");
    result = ProcessHTTPDownloadFile(process, socket, "", path, false);
    socket.Close();
    if (result != kLProcessDone) {
        SetError(data, "ファイルのダウンロードに失敗しました。");
        return result;
    }
    // The times.
    process.SetStatus("項目データのダウンロード完了 -- ファイルの処理中...", 1);
    // Uses the time taken before the request, so that changes made on the server during the
    // download fall into the next period.
    if (full)
        data.lastFullDownload = now;
    data.lastDownload = now;
    // The rows.
    LFileStoreListBase items(data.profile.GetDataStore(), kLListItems, kLListKeyField);
    // The codes found in the file, damaged rows included; linked items that are not among them can
    // be deleted after a full download.
    std::set<std::string> seen;
    size_t rows = 0, number = 0;
    bool complete = false, codesRead = true;
    {
        // The inner block ends the reader's life before the file is unlinked.
        LCSVFileReader reader(path, kLFileLockTimeoutMs);
        for (; reader.IsRowValid(); reader.Next()) {
            ItemRow row;
            ++number;
            if (!ReadRow(reader, row)) {
                // The server still has the item: a damaged row must not delete it.
                if (row.code.empty()) {
                    // It may have been the row of an item stored here, so one such row rules out
                    // deletions for the whole file.
                    codesRead = false;
                    LOGWARNF("項目データの%zu行目は項目コードがないため無視しました。", number);
                } else {
                    seen.insert(row.code);
                    LOGWARNF("項目データの%zu行目 (項目コード %s) は正しくないため無視しました。",
                             number, row.code.c_str());
                }
                continue;
            }
            ApplyRow(data.profile, items, row);
            seen.insert(row.code);
            ++rows;
        }
        // The loop also ends on a read error, and only this tells a whole file from one that broke
        // off.
        complete = reader.GetError() == kLCSVReadOK;
    }
    // Linked items the server no longer has, only from a whole file with rows whose
    // codes could all be read.
    if (full && complete && codesRead && rows > 0) {
        for (const std::string& code : Keys(items)) {
            LRecord item;
            // Items without the "Sync" mark stay, even when the server does not list them.
            if (!seen.count(code) && items.Load(code.c_str(), item) && item.GetBool("Sync", false))
                items.Delete(code.c_str());
        }
    } else if (full && !complete) {
        LOGWARNF("項目データが最後まで読めなかったため、削除は行いません。");
    } else if (full && !codesRead) {
        LOGWARNF("項目コードの読めない行があったため、削除は行いません。");
    }
    unlink(path);
    process.SetProgress(1);
    return kLProcessDone;
}

ItemSyncThread::ItemSyncThread(LProfile& profile, LQueuedNotifyDataHandler* handler)
    : m_sender(handler), m_data(profile) {}

ItemSyncThread::~ItemSyncThread() {
    // The thread uses the members of this class, so it has to end before they are destroyed.
    StopThreadNow();
}

// Rebuilds both maps from the queue, runs the send job and writes the remainder back. A stop gives
// no message; it only leaves more to queue again.
void ItemSyncThread::SendQuantityChanges(std::string& message) {
    m_data.quantities.clear();
    m_data.markedKeys.clear();
    SyncItemList list(m_data.profile);
    for (const std::string& key : Keys(list)) {
        std::string name;
        double quantity = 0;
        // A record without an item name returns false here and stays out of the sums and the
        // marked keys.
        bool marked = list.Update(key.c_str(), [&](LRecord& record) {
            LStringLongTemplate<char> text;
            record.GetString("Name", "", text);
            name = text.c_str();
            if (name.empty())
                return false;
            quantity = record.GetFloat("Qty", 0);
            record.SetString("SafeToDelete", "1");
            return true;
        });
        if (!marked)
            continue;
        // Records of +5 and -2 for one code give a single change of 3, with both keys remembered
        // for deletion.
        m_data.quantities[name] += quantity;
        m_data.markedKeys[name].push_back(key);
    }
    LProcessInterfaceNested process(*this);
    LinkSyncQuantityChangeData job{m_data};
    m_data.szError[0] = 0;
    if (Process(process, job) == kLProcessFailed)
        message = m_data.szError;
    // What was not sent stays queued, as one record per item.
    for (const auto& [name, quantity] : m_data.quantities) {
        LRecord change;
        list.CreateNewRecord(change);
        change.SetString("Name", name.c_str());
        change.SetFloat("Qty", quantity);
        // The records it sums up go once the new one is written, else they stay.
        if (change.Flush())
            DeleteMarked(m_data, name);
        else
            m_data.markedKeys.erase(name);
    }
    DeleteAllMarked(m_data);
}

void ItemSyncThread::ThreadFunction() {
    m_data.lastFullDownload = 0;
    m_data.lastDownload = 0;
    for (;;) {
        std::string message;
        SyncItemList list(m_data.profile);
        if (m_wake.IsSignaled() || !Keys(list).empty()) {
            // Reset before the queue is read, so that a Wake during the work is kept and cuts the
            // next wait short.
            m_wake.Reset();
            SendQuantityChanges(message);
        }
        // Clears what the send job may have left, so that its text is not taken for the
        // download's.
        m_data.szError[0] = 0;
        LProcessInterfaceNested process(*this);
        LinkSyncItemUpdateData job{m_data};
        // When both jobs fail for the same reason, the text is reported once.
        if (Process(process, job) == kLProcessFailed && message != m_data.szError) {
            if (!message.empty())
                message += "\n";
            message += m_data.szError;
        }
        if (!message.empty()) {
            // Two texts of at most 259 bytes, the line break and the terminator make exactly 520.
            // The buffer is zeroed because it is posted at its full size.
            char buffer[kItemSyncMessageSize] = {};
            LCharsetsCopyCut(buffer, sizeof buffer, message.c_str(), message.size());
            m_sender.PostNotify(kItemSyncNotifyError, buffer, sizeof buffer);
        }
        // Returns after 15 minutes or on Wake, and the loop goes round again; only a stop leaves
        // it.
        if (ProcessWaitSignal(m_wake, kItemSyncIntervalMs) == kLProcessStopped)
            break;
    }
}
