// The board's changes as undoable commands. Each real command works through
// the current synthesis coordinator of its data manager and brings the
// preview coordinator level afterwards; the dummy stands in the history where
// no change could be built, so that one undo still matches one action.
#pragma once

#include <cstdint>
#include <string>

#include "game/item/ItemBoxUnit.h"

class ItemUnit;
class MixDataManager;

namespace Mix {

class IUndoCommand {
public:
    enum Type : std::int32_t { kPutMaterial = 0, kChangeMaterial = 1, kPutEssence = 2, kDummy = -1 };

    virtual ~IUndoCommand() = default;
    virtual std::int32_t Hook() { return 0; }
    virtual std::int32_t Undo() { return 0; }
    virtual std::int32_t Redo() { return 0; }
    virtual std::int32_t GetType() const { return 0; }
    // An 8-byte little-endian summary of the command (see the commands).
    virtual std::uint64_t GetHistoryRecord() const { return 0; }
};

// Shared part of the three real commands: owner, made-item tag and material.
class UndoCommandBase : public IUndoCommand {
public:
    MixDataManager* GetOwner() const { return m_owner; }
    std::int32_t GetMadeItemTag() const { return m_madeItemTag; }
    const ItemBoxUnit& GetMaterial() const { return m_material; }

protected:
    UndoCommandBase(MixDataManager* owner, const ItemBoxUnit& material, const char* function);
    // The two item tags of the summary record (bytes 0-1 and 2-3).
    std::uint64_t tagRecord() const;
    void syncPreview();

    MixDataManager* m_owner;
    std::int32_t m_madeItemTag = -1;
    ItemBoxUnit m_material;
};

class UndoCommandPutMaterial : public UndoCommandBase {
public:
    UndoCommandPutMaterial(MixDataManager* owner, const ItemBoxUnit& material, std::int32_t ring);
    std::int32_t Undo() override;
    std::int32_t Redo() override;
    std::int32_t GetType() const override { return kPutMaterial; }
    // Tags, then the ring's low five bits in byte 4.
    std::uint64_t GetHistoryRecord() const override;
    std::int32_t GetRing() const { return m_ring; }

private:
    std::int32_t m_ring;
};

class UndoCommandPutEssence : public UndoCommandBase {
public:
    // ring -1: an essence on the whole field.
    UndoCommandPutEssence(MixDataManager* owner, const ItemBoxUnit& essence, std::int32_t ring);
    std::int32_t Undo() override;
    std::int32_t Redo() override;
    std::int32_t GetType() const override { return kPutEssence; }
    // Tags, the essence value (at most 30) in byte 4, the ring's low five
    // bits in byte 5.
    std::uint64_t GetHistoryRecord() const override;
    std::int32_t GetRing() const { return m_ring; }

private:
    std::int32_t m_ring;
};

class UndoCommandChangeMaterial : public UndoCommandBase {
public:
    // `placed` names the placed material to replace by the unit it designates.
    UndoCommandChangeMaterial(MixDataManager* owner, const ItemBoxUnit& material, ItemUnit* placed);
    std::int32_t Undo() override;
    std::int32_t Redo() override;
    // A change whose replay failed stands in the history as a dummy.
    std::int32_t GetType() const override { return m_failed ? kDummy : kChangeMaterial; }
    std::uint64_t GetHistoryRecord() const override { return m_failed ? 0 : tagRecord(); }
    ItemUnit* GetPlaced() const { return m_placed; }
    bool HasFailed() const { return m_failed; }

private:
    ItemUnit* m_placed;
    bool m_failed = false;
};

class UndoCommandDummy : public IUndoCommand {
public:
    explicit UndoCommandDummy(const char* message = nullptr);
    // Both only report the stored text; they change nothing.
    std::int32_t Undo() override;
    std::int32_t Redo() override;
    std::int32_t GetType() const override { return kDummy; }
    const std::string& GetMessage() const { return m_message; }

private:
    std::string m_message;
};

}  // namespace Mix
