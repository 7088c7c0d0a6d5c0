#include "engine/shader/CShaderAccessory.h"

#include <cstring>

#include "engine/shader/CShaderProgram.h"

namespace vexa {

namespace {

CShaderAccessoryCreator* gCreators = nullptr;

std::uint64_t roundUp16(std::uint64_t n) { return (n + 15) & ~std::uint64_t(15); }
bool isRequired(const S_SHADER_ACCESSORY_DESC* desc) { return (desc->reserved & 0xFF) & kAccessoryRequired; }

}  // namespace

const S_SHADER_PROGRAM_PROPERTY* CShaderPropertyTable::Find(const S_SHADER_ACCESSORY_DESC* table, const char* name) {
    if (!table || !name) return nullptr;
    const std::uint32_t hash = ShaderNameHash(name);
    const S_SHADER_PROGRAM_PROPERTY* p = table->properties();
    for (std::uint32_t i = 0; i < table->propertyCount; ++i)
        if (p[i].nameHash == hash) return &p[i];
    return nullptr;
}

const S_SHADER_ACCESSORY_DESC* CShaderPropertyTable::FindGroup(const CShaderProgram* program, const char* name) {
    if (!program || !name) return nullptr;
    const std::uint32_t hash = ShaderNameHash(name);
    for (std::uint32_t i = 0; i < program->AccessoryCount(); ++i) {
        const S_SHADER_ACCESSORY_DESC* d = program->Accessory(i);
        if (d && d->nameHash == hash && std::strcmp(d->name(), name) == 0) return d;
    }
    return nullptr;
}

bool CShaderAccessory::IsNamed(const char* name, std::uint32_t hash) const {
    return description && name && description->nameHash == hash && std::strcmp(description->name(), name) == 0;
}

CShaderAccessoryCreator::CShaderAccessoryCreator(const char* creatorName)
    : nameHash(ShaderNameHash(creatorName ? creatorName : "")), name(creatorName ? creatorName : "") {
    // Before the first creator of an equal or greater hash, so the creator
    // registered last wins among equal names.
    CShaderAccessoryCreator** link = &gCreators;
    while (*link && (*link)->nameHash < nameHash) link = &(*link)->next;
    next = *link;
    *link = this;
}

CShaderAccessoryCreator::~CShaderAccessoryCreator() {
    for (CShaderAccessoryCreator** link = &gCreators; *link; link = &(*link)->next)
        if (*link == this) {
            *link = next;
            return;
        }
}

CShaderAccessoryCreator* CShaderAccessoryCreator::First() { return gCreators; }

CShaderAccessoryCreator* CShaderAccessoryCreator::Find(const S_SHADER_ACCESSORY_DESC* desc) {
    if (!desc) return nullptr;
    for (CShaderAccessoryCreator* c = gCreators; c; c = c->next) {
        if (c->nameHash > desc->nameHash) return nullptr;
        if (c->nameHash == desc->nameHash && std::strcmp(c->name, desc->name()) == 0) return c;
    }
    return nullptr;
}

namespace ShaderAccessories {

bool Count(const S_SHADER_ACCESSORY_DESC* const* descs, std::uint32_t n, S_ACCESSORY_TOTALS* totals) {
    for (std::uint32_t i = 0; i < n; ++i) {
        const S_SHADER_ACCESSORY_DESC* d = descs[i];
        if (!d) continue;
        CShaderAccessoryCreator* creator = CShaderAccessoryCreator::Find(d);
        if (!creator) {
            if (isRequired(d)) return false;
            continue;
        }
        totals->parameters += creator->GetParameterCount(d);
        totals->bytes += roundUp16(creator->GetSize(d));
    }
    return true;
}

bool Count(const CShaderProgram* program, S_ACCESSORY_TOTALS* totals) {
    if (!program) return true;
    for (std::uint32_t i = 0; i < program->AccessoryCount(); ++i) {
        const S_SHADER_ACCESSORY_DESC* d = program->Accessory(i);
        if (!Count(&d, 1, totals)) return false;
    }
    return true;
}

bool Build(void* memory, CShaderProgram* program, const S_SHADER_ACCESSORY_DESC* const* extra, std::uint32_t n,
           CShaderAccessory** head) {
    *head = nullptr;
    CShaderAccessory* last = nullptr;
    auto* cursor = static_cast<std::uint8_t*>(memory);
    const std::uint32_t own = program ? program->AccessoryCount() : 0;
    for (std::uint32_t i = 0; i < own + n; ++i) {
        const S_SHADER_ACCESSORY_DESC* d = i < own ? program->Accessory(i) : extra[i - own];
        CShaderAccessoryCreator* creator = d ? CShaderAccessoryCreator::Find(d) : nullptr;
        if (!creator) continue;
        const std::uint32_t size = creator->GetSize(d);
        if (size == 0) continue;
        CShaderAccessory* a = creator->Create(cursor, d, program);
        if (!a) return false;
        a->next = nullptr;
        a->description = d;
        (last ? last->next : *head) = a;
        last = a;
        cursor += roundUp16(size);
    }
    return true;
}

const S_SHADER_PARAMETER_BLOCK* LinkParameterTables(CShaderAccessory* head, const S_SHADER_PARAMETER_BLOCK* own) {
    for (CShaderAccessory* a = head; a; a = a->next) own = a->LinkParameterTable(own);
    return own;
}

std::uint32_t CollectSharedSets(CShaderAccessory* head, IMemoryAllocator* allocator, CShaderParameterSet* out[4]) {
    std::uint32_t count = 0;
    for (CShaderAccessory* a = head; a; a = a->next)
        if (CShaderParameterSet* set = a->GetSharedParameterSet(allocator)) {
            if (count < 4) out[count] = set;
            ++count;
        }
    return count;
}

CShaderAccessory* Find(CShaderAccessory* head, const char* name) {
    if (!name) return nullptr;
    const std::uint32_t hash = ShaderNameHash(name);
    for (CShaderAccessory* a = head; a; a = a->next)
        if (a->IsNamed(name, hash)) return a;
    return nullptr;
}

void DestroyAll(CShaderAccessory* head) {
    while (head) {
        CShaderAccessory* next = head->next;
        head->~CShaderAccessory();
        head = next;
    }
}

}  // namespace ShaderAccessories

}  // namespace vexa
