/*
 * Keeps one process-wide analytics instance in g_Sdk, created by Init and deleted by Shutdown.
 * Every public static call loads that pointer and returns false, empty or null when there is none,
 * so Init must come first. Events and profile changes are turned into JSON records by buildRecord
 * and appended to the instance's RecordQueue. Posting happens only when FlushAll runs. Shutdown
 * writes whatever is left to the staging file for the next run.
 */
#include "analytics/sdk/Sdk.h"

#include "analytics/sdk/Clock.h"
#include "analytics/sdk/Diagnostics.h"
#include "analytics/sdk/RecordQueue.h"
#include "analytics/sdk/TrackId.h"
#include "analytics/sdk/Validation.h"

#include <atomic>
#include <cstdlib>
#include <ctime>

namespace qx_analytics {
namespace {

// Null before Init and after Shutdown.
std::atomic<Sdk*> g_Sdk{nullptr};

constexpr char kLib[] = "cpp";
constexpr char kLibVersion[] = "0.9";

// Uses setValue directly, so the value skips the string and number checks.
utils::PropertiesNode single(const std::string& key, ValueNode value) {
    utils::PropertiesNode node;
    node.setValue(key, std::move(value));
    return node;
}

// If the string is refused, the node stays empty and the profile record is built with no
// properties.
utils::PropertiesNode singleString(const std::string& key, const std::string& value) {
    utils::PropertiesNode node;
    node.setString(key, value); // the string checks apply as for any property
    return node;
}

utils::PropertiesNode singleNumber(const std::string& key, double value) {
    utils::PropertiesNode node;
    node.setNumber(key, value); // refused when it is not finite, as any invalid value
    return node;
}

// The type holds no "track", so buildRecord adds no super properties and no event name. The record
// goes to the current distinct id.
bool profile(const char* type, const utils::PropertiesNode& properties) {
    Sdk* sdk = g_Sdk.load();
    return sdk && Sdk::AddEvent(type, "", properties, Sdk::DistinctId(), "");
}

} // namespace

Sdk::Sdk(const std::string& stagingPath, std::unique_ptr<RecordSender> sender, std::string distinctId,
         bool isLoginId)
    : m_DistinctId(std::move(distinctId)), m_IsLoginId(isLoginId),
      m_Queue(std::make_unique<RecordQueue>(stagingPath, std::move(sender))) {
    // These go into the properties of every track record, as well as into the record's "lib"
    // object.
    m_SuperProperties.setString("$lib", kLib);
    m_SuperProperties.setString("$lib_version", kLibVersion);
}

Sdk::~Sdk() = default;

bool Sdk::Init(const std::string& stagingPath, const std::string& serverUrl, const std::string& distinctId,
               bool isLoginId) {
    return Init(stagingPath, std::make_unique<HttpSender>(serverUrl), distinctId, isLoginId);
}

bool Sdk::Init(const std::string& stagingPath, std::unique_ptr<RecordSender> sender,
               const std::string& distinctId, bool isLoginId) {
    // The id is checked before the existing-instance test, so an invalid id returns false even
    // after a successful Init. A later valid call returns true and keeps the first instance, its
    // id and its sender.
    if (!CheckId("Distinct ID", distinctId))
        return false;
    if (g_Sdk.load())
        return true;
    auto* sdk = new Sdk(stagingPath, std::move(sender), distinctId, isLoginId);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    Sdk* expected = nullptr;
    // Two threads can both pass the check above and build an instance; only the first exchange
    // installs its one.
    if (!g_Sdk.compare_exchange_strong(expected, sdk))
        delete sdk; // another thread's Init won
    return true;
}

void Sdk::Shutdown() {
    // The pointer is cleared first, so calls that start after this see no instance. close() posts
    // nothing; it stages what was not delivered.
    Sdk* sdk = g_Sdk.exchange(nullptr);
    if (!sdk)
        return;
    sdk->m_Queue->close();
    delete sdk;
}

bool Sdk::Exists() {
    return g_Sdk.load() != nullptr;
}

bool Sdk::Track(const std::string& event, const utils::PropertiesNode& properties) {
    Sdk* sdk = g_Sdk.load();
    return sdk && AddEvent("track", event, properties, sdk->m_DistinctId, "");
}

// Example: with distinct id "anon-1", TrackSignup("user-7") queues a record with distinct_id
// "user-7" and original_id "anon-1". From then on, records go to "user-7" and carry $is_login_id.
// The id switches even when the record is refused.
bool Sdk::TrackSignup(const std::string& loginId) {
    Sdk* sdk = g_Sdk.load();
    if (!sdk)
        return false;
    bool queued = AddEvent("track_signup", "$SignUp", {}, loginId, sdk->m_DistinctId);
    sdk->m_DistinctId = loginId;
    sdk->m_IsLoginId = true;
    return queued;
}

bool Sdk::ProfileSet(const utils::PropertiesNode& properties) {
    return profile("profile_set", properties);
}
bool Sdk::ProfileSet(const std::string& key, const std::string& value) {
    return ProfileSet(singleString(key, value));
}
bool Sdk::ProfileSet(const std::string& key, int64_t value) {
    return ProfileSet(single(key, ValueNode::Int(value)));
}
bool Sdk::ProfileSet(const std::string& key, double value) {
    return ProfileSet(singleNumber(key, value));
}
bool Sdk::ProfileSetOnce(const utils::PropertiesNode& properties) {
    return profile("profile_set_once", properties);
}
bool Sdk::ProfileSetOnce(const std::string& key, const std::string& value) {
    return ProfileSetOnce(singleString(key, value));
}
bool Sdk::ProfileSetOnce(const std::string& key, int64_t value) {
    return ProfileSetOnce(single(key, ValueNode::Int(value)));
}
bool Sdk::ProfileSetOnce(const std::string& key, double value) {
    return ProfileSetOnce(singleNumber(key, value));
}
bool Sdk::ProfileIncrement(const utils::PropertiesNode& properties) {
    return profile("profile_increment", properties);
}
bool Sdk::ProfileIncrement(const std::string& key, int64_t value) {
    return ProfileIncrement(single(key, ValueNode::Int(value)));
}
// The value is sent as a one-element list.
bool Sdk::ProfileAppend(const std::string& key, const std::string& value) {
    return profile("profile_append", single(key, ValueNode::List({value})));
}

void Sdk::RegisterSuperProperties(const utils::PropertiesNode& properties) {
    // Later registrations overwrite earlier values with the same key, $lib and $lib_version
    // included.
    if (Sdk* sdk = g_Sdk.load())
        sdk->m_SuperProperties.merge(properties);
}

bool Sdk::AddEvent(const std::string& type, const std::string& event, const utils::PropertiesNode& properties,
                   const std::string& distinctId, const std::string& originalId) {
    Sdk* sdk = g_Sdk.load();
    if (!sdk)
        return false;
    auto record = sdk->buildRecord(type, event, properties, distinctId, originalId, nullptr);
    if (!record)
        return false;
    sdk->m_Queue->add(std::move(*record));
    return true;
}

std::optional<std::string> Sdk::TrackRecordTemplate(const std::string& event,
                                                    const utils::PropertiesNode& properties) {
    Sdk* sdk = g_Sdk.load();
    if (!sdk)
        return std::nullopt;
    // The record gets _track_id 0 and time 0 in place of fresh values, and it is returned, not
    // queued. A given $time is still taken out of the properties.
    const Stamp zero{0, 0};
    return sdk->buildRecord("track", event, properties, sdk->m_DistinctId, "", &zero);
}

std::optional<std::string> Sdk::buildRecord(const std::string& type, const std::string& event,
                                            const utils::PropertiesNode& properties,
                                            const std::string& distinctId, const std::string& originalId,
                                            const Stamp* stamp) const {
    // One invalid key refuses the whole record.
    for (const auto& [key, value] : properties.members()) {
        // Only the per-call properties are checked here; super properties are merged in unchecked.
        if (!CheckName("Property Key", key))
            return std::nullopt;
        if (key == "$time" && value.kind() != ValueNode::Kind::DateTime) {
            ErrorText("The property '$time' should be DateTime type.");
            return std::nullopt;
        }
        if (key == "$project" && value.kind() != ValueNode::Kind::String) {
            ErrorText("The property '$project' should be String type.");
            return std::nullopt;
        }
    }
    // Only plain track records need an event name; signups always use "$SignUp".
    if (type == "track" && !CheckName("Event Name", event))
        return std::nullopt;
    if (type == "track_signup" && !CheckId("Original ID", originalId))
        return std::nullopt;

    // True for "track" and "track_signup", false for every profile type.
    const bool isTrack = type.find("track") != std::string::npos;
    utils::PropertiesNode merged;
    if (isTrack)
        merged.merge(m_SuperProperties);
    // Per-call properties override super properties with the same key.
    merged.merge(properties);

    int64_t time;
    if (const ValueNode* given = merged.find("$time")) {
        DateTime at = given->dateTime();
        // Example: a DateTime of 12 seconds and 345 milliseconds gives 12345.
        time = at.seconds * 1000 + at.milliseconds;
        // Taken out so that the time appears only as the top-level "time".
        merged.remove("$time");
    } else {
        time = NowMilliseconds();
    }
    std::string project;
    // Moved to the top-level "project"; an empty value adds no such member.
    if (const ValueNode* given = merged.find("$project")) {
        project = given->string();
        merged.remove("$project");
    }
    // Added only when true, never as false.
    if (m_IsLoginId)
        merged.setBool("$is_login_id", true);

    utils::ObjectNode lib;
    lib.setValue("$lib", ValueNode::String(kLib));
    lib.setValue("$lib_version", ValueNode::String(kLibVersion));
    lib.setValue("$lib_method", ValueNode::String("code"));

    utils::ObjectNode record;
    // A supplied stamp replaces both the track id and the time.
    record.setValue("_track_id", ValueNode::Int(stamp ? stamp->trackId : NewTrackId(NowMilliseconds())));
    record.setValue("distinct_id", ValueNode::String(distinctId));
    if (isTrack)
        record.setValue("event", ValueNode::String(event));
    record.setObject("lib", lib);
    if (type == "track_signup")
        record.setValue("original_id", ValueNode::String(originalId));
    if (!project.empty())
        record.setValue("project", ValueNode::String(project));
    record.setObject("properties", merged);
    record.setValue("time", ValueNode::Int(stamp ? stamp->timeMilliseconds : time));
    record.setValue("type", ValueNode::String(type));
    // The record always has a string type and distinct_id, an integer time and an object
    // properties, so a staged copy of it passes IsRecord.
    return record.toJson();
}

bool Sdk::FlushAll() {
    Sdk* sdk = g_Sdk.load();
    // Stops at the first batch that fails; what remains stays queued.
    return sdk && sdk->m_Queue->flushAll();
}

void Sdk::EndPostsBy(std::chrono::steady_clock::time_point deadline) {
    if (Sdk* sdk = g_Sdk.load())
        sdk->m_Queue->endPostsBy(deadline);
}

bool Sdk::LastSendSucceeded() {
    Sdk* sdk = g_Sdk.load();
    return sdk && sdk->m_Queue->lastSendSucceeded();
}

std::string Sdk::DistinctId() {
    Sdk* sdk = g_Sdk.load();
    // A copy of the id, or empty without an instance.
    return sdk ? sdk->m_DistinctId : std::string();
}

bool Sdk::IsLoginId() {
    Sdk* sdk = g_Sdk.load();
    return sdk && sdk->m_IsLoginId;
}

RecordQueue* Sdk::Queue() {
    Sdk* sdk = g_Sdk.load();
    // The queue is owned by the instance; Shutdown deletes it along with the instance.
    return sdk ? sdk->m_Queue.get() : nullptr;
}

} // namespace qx_analytics
