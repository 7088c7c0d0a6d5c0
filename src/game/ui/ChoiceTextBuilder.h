// A message with a list of choices: holds the message text and the choice
// texts, picks one of three choice layouts by the number of choices (one,
// two, three or more) and drives the choice input through a pad controller
// whose decide, cancel and help buttons carry their labels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameModeManager;
class PadConStrID;

class ChoiceTextBuilder {
public:
    static constexpr std::uint32_t kDefaultMessageId = 0x40003E;
    static constexpr std::uint32_t kDecideLabel = 0x40003F;
    static constexpr std::uint32_t kCancelLabel = 0x400040;
    static constexpr std::uint32_t kHelpLabel = 0x400041;
    // While a game mode of this type is on top of layer 2 the choice waits.
    static constexpr std::uint32_t kBlockingModeType = 27;
    static constexpr std::uint32_t kBlockingModeLayer = 2;

    // Answers of a layout's update.
    enum Answer : std::int32_t {
        kAnswerNone = 0,
        kAnswerDecided = 1,
        kAnswerMoved = 2,
        kAnswerCancelled = 3
    };

    struct ChoiceRecord {
        std::string text;
    };
    // One choice layout: its choices and the cursor row.
    class Layout {
    public:
        explicit Layout(std::int32_t kind) : kind_(kind) {}
        std::int32_t getKind() const { return kind_; }
        const std::vector<ChoiceRecord>& getChoices() const { return choices_; }
        void setChoices(const std::vector<std::string>& texts);
        std::int32_t getSelectedIndex() const { return selected_; }
        // One frame of the choice input: decided, moved (the cursor row is
        // taken), cancelled (only when allowed) or nothing.
        std::int32_t update(PadConStrID& pad, float dt, bool cancelAllowed);

    private:
        std::int32_t kind_;
        std::vector<ChoiceRecord> choices_;
        std::int32_t selected_ = 0;
    };

    explicit ChoiceTextBuilder(GameModeManager* manager = nullptr);
    ~ChoiceTextBuilder();
    ChoiceTextBuilder(const ChoiceTextBuilder&) = delete;
    ChoiceTextBuilder& operator=(const ChoiceTextBuilder&) = delete;

    // Builders: each clears the old choices when asked to, sets the message
    // and the choices (ids without text skipped), resets result, selection
    // and the decided flag and picks the layout.
    void set(std::uint32_t messageId, const std::vector<std::uint32_t>& choiceIds, bool clear = true);
    void setIdList(std::uint32_t messageId, const std::int32_t* choiceIds, bool clear = true);
    void set(std::uint32_t messageId, const std::vector<std::string>& choices, bool clear = true);
    void set(const std::string& message, const char* const* choices, bool clear = true);
    void set(const std::string& message, const std::vector<std::string>& choices, bool clear = true);
    // The choices of a balloon choice set.
    void setBalloonChoice(std::uint32_t choiceSetId, std::uint32_t messageId, bool clear = true);

    void update(float dt);

    void setActive(bool on) { active_ = on; }
    void setEnabled(bool on) { enabled_ = on; }
    void setShown(bool on) { shown_ = on; }
    void setCancelAllowed(bool on);

    const std::string& getMessage() const { return message_; }
    const std::vector<std::string>& getChoices() const { return choices_; }
    const Layout* getCurrentLayout() const { return current_; }
    const Layout& getLayout(std::int32_t kind) const { return layouts_[kind]; }
    PadConStrID& getPad() { return *pad_; }
    std::int32_t getResult() const { return result_; }
    std::uint32_t getSelectedIndex() const { return selected_; }
    bool isDecided() const { return decided_; }
    std::uint32_t getBalloonChoiceSet() const { return choiceSet_; }
    const std::string& getDefaultMessage() const { return defaultMessage_; }

private:
    void begin(bool clear);
    void finish();

    GameModeManager* manager_;
    Layout layouts_[3] = {Layout(0), Layout(1), Layout(2)};
    Layout* current_ = &layouts_[0];
    std::unique_ptr<PadConStrID> pad_;
    std::int32_t result_ = -1;
    std::uint32_t selected_ = 0;
    bool active_ = true;
    bool enabled_ = true;
    bool shown_ = true;
    bool decided_ = false;
    bool cancelAllowed_ = true;
    std::string message_;
    std::vector<std::string> choices_;
    std::uint32_t choiceSet_ = 0xFFFFFFFFu;
    std::string defaultMessage_;
    std::int32_t padRows_ = -1;
};
