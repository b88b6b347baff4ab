#pragma once

#include <json/value.h>

#include <functional>
#include <string>
#include <vector>

/// \brief Splits a tuning-data delivery into its seven sections and hands each to its catalogue, and
/// gives every reader the same careful way of reading members.
///
/// Slot order: 0 "InApp", 1 "Enemy", 2 "BossRewards", 3 "Weapon", 4 "World", 5 "PowerUps",
/// 6 "GameUtils". A text that does not parse is skipped; the others are still read.
///
/// Every problem in the data goes through `reportProblem`: one error line naming the JSON path, and the
/// problem sink if one is attached (the tuning-data checker prints them).
class GameDataParser {
public:
    /// \brief Number of texts in a delivery.
    static constexpr int kSectionCount = 7;

    /// \brief Receives each problem found while reading: the JSON path and what is wrong.
    using ProblemSink = std::function<void(const std::string& path, const std::string& problem)>;

    /// \brief Parses `texts` (slot order; missing slots count as unparsable) and runs the reader of each
    /// section present. Extra texts are ignored.
    static void dispatchGameData(const std::vector<std::string>& texts);
    /// \brief The member read from slot `slot` ("InApp" … "GameUtils"), or "" outside 0…6.
    static const char* getSectionName(int slot);
    /// \brief The slot a problem's path belongs to: "slot 4 (World)", or a path under a section
    /// ("World.worlds[2]"); −1 when neither.
    static int slotOfPath(const std::string& path);
    /// \brief True when the catalogue reading slot `slot` is part of the game yet.
    static bool hasReaderForSlot(int slot);

    /// \brief Parses one text; false (and `error` set) when it is not a JSON document.
    static bool parseText(const std::string& text, Json::Value& out, std::string& error);

    /// \brief Attaches the receiver of every problem from now on; an empty function detaches it.
    static void setProblemSink(ProblemSink sink);
    /// \brief Logs one problem in the data and passes it to the sink.
    static void reportProblem(const std::string& path, const std::string& problem);

    /// \brief `object[key]`, or null when `object` is not an object or lacks the member.
    static const Json::Value& member(const Json::Value& object, const char* key);
    /// \brief `array[index]`, or null when `array` is not an array or is too short.
    static const Json::Value& element(const Json::Value& array, unsigned index);

    /// \brief `value` as an int. Missing (null) or not an integer in range: `fallback`, reported at `path`.
    static int readInt(const Json::Value& value, const std::string& path, int fallback);
    /// \brief Like `readInt`, but a negative number is reported too and gives `fallback`.
    static int readNonNegativeInt(const Json::Value& value, const std::string& path, int fallback);
    /// \brief `value` as a finite float; otherwise `fallback`, reported.
    static float readFloat(const Json::Value& value, const std::string& path, float fallback);
    /// \brief `value` as a string; otherwise "", reported.
    static std::string readString(const Json::Value& value, const std::string& path);
    /// \brief True when `value` is an array; otherwise reported (a missing array reads as empty).
    static bool expectArray(const Json::Value& value, const std::string& path);
    /// \brief True when `value` is an object; otherwise reported.
    static bool expectObject(const Json::Value& value, const std::string& path);

    /// \brief Hands `read` each record of a section that lists records by id (`sectionName` the
    /// section, `idKey` the member holding the id, 0 to `idCount` − 1 the ids, `noun` what a record
    /// is called in a report: "enemy"): the id, the record and its path. At most `maxEntries` elements
    /// are looked at; an element that is no object, an id out of range (skipped) or given twice (the
    /// first kept) and a list out of order (read by id all the same) are reported.
    static void forEachRecordById(
        const Json::Value& section, const char* sectionName, const char* idKey, int idCount,
        unsigned maxEntries, const char* noun,
        const std::function<void(int id, const Json::Value& record, const std::string& path)>& read);
};
