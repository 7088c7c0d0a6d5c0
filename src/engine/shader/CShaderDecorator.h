#pragma once
// Decorated shaders: a shader class T that a program asks accessories of is
// made as CShaderDecorator<T>, which carries the accessory chain behind T's
// fields and lets the accessories join T's begin, end, commit, texture and
// parameter operations. CreateFromProgram makes either form of T in one
// block: the object, its accessories, its own parameter records, its stage
// variant arrays and its two variant keys.
#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderAccessory.h"

namespace vexa {

class CGraphicsDevice;
class IInputStream;
struct S_SHADER_PARAMETER_BLOCK;

struct S_SHADER_CREATION {
    CGraphicsDevice* device = nullptr;
    CShaderProgram* program = nullptr;  // consumed: released in every case
    std::uint32_t extraCount = 0;
    CShaderParameterSet* const* extraSets = nullptr;
    IMemoryAllocator* allocator = nullptr;  // null: the engine's default
    bool prepare = false;
    bool discard = true;
    CShaderContext* context = nullptr;  // null: the default context
};

namespace ShaderCreation {

struct Constructors {
    std::size_t plainSize;
    std::size_t decoratedSize;
    CShader* (*plain)(void* memory, CShaderContext* context);
    CShader* (*decorated)(void* memory, CShaderContext* context);
    CShaderAccessory** (*chainOf)(CShader* shader);
};

// The creation common to every class; null on any failure, with everything
// built so far released and the program reference given up.
CShader* Create(const S_SHADER_CREATION& args, const S_SHADER_PARAMETER_BLOCK* own, const Constructors& make);
// Loads a program from a stream for a creation (the program's data from
// `dataAllocator` when preparing, else from the allocator); null when the
// load fails or the program is no "_S2G" program.
CShaderProgram* LoadForCreation(IInputStream* stream, IMemoryAllocator* allocator, bool prepare,
                                IMemoryAllocator* dataAllocator);

// Chain walks answering false at the first accessory that fails.
bool AllBegin(CShaderAccessory* head, CShader* shader);
bool AllInitializeParameters(CShaderAccessory* head, CShader* shader);
void AllEnd(CShaderAccessory* head, CShader* shader);
void AllCommitChanges(CShaderAccessory* head, CShader* shader);
void AllRegisterTextures(CShaderAccessory* head, CShader* shader);
void AllSetTextureByKind(CShaderAccessory* head, std::uint32_t kind, std::uint64_t value, CResource* texture,
                         CShader* shader);
bool AllBeginCompute(CShaderAccessory* head, S_SHADER_COMPUTE_CONTEXT* compute, CShader* shader);
void AllEndCompute(CShaderAccessory* head, S_SHADER_COMPUTE_CONTEXT* compute, CShader* shader);
void AllCommitChangesCompute(CShaderAccessory* head, S_SHADER_COMPUTE_CONTEXT* compute, CShader* shader);

// The own descriptor block of a class: its static OwnParameters() when it
// has one.
template <class T>
const S_SHADER_PARAMETER_BLOCK* OwnParameters() {
    if constexpr (requires { T::OwnParameters(); })
        return T::OwnParameters();
    else
        return nullptr;
}

}  // namespace ShaderCreation

template <class T>
class CShaderDecorator : public T {
public:
    explicit CShaderDecorator(CShaderContext* context) : T(context) { this->flags &= ~CShader::kFlagDecoratedCommit; }
    ~CShaderDecorator() override {
        ShaderAccessories::DestroyAll(chain_);
        chain_ = nullptr;
    }

    static CShader* CreateFromProgram(const S_SHADER_CREATION& args) {
        return ShaderCreation::Create(args, ShaderCreation::OwnParameters<T>(), kConstructors);
    }
    static CShader* Create(S_SHADER_CREATION args) {
        args.discard = true;
        return CreateFromProgram(args);
    }
    static CShader* CreateFromStream(S_SHADER_CREATION args, IInputStream* stream,
                                     IMemoryAllocator* dataAllocator) {
        args.program = ShaderCreation::LoadForCreation(stream, args.allocator, args.prepare, dataAllocator);
        if (!args.program) return nullptr;
        return Create(args);
    }
    static CShaderDecorator* ConstructInPlace(void* memory, CShaderContext* context) {
        return memory ? new (memory) CShaderDecorator(context) : nullptr;
    }

    bool Begin() override {
        if (!T::Begin()) return false;
        return ShaderCreation::AllBegin(chain_, this);
    }
    void End() override {
        ShaderCreation::AllEnd(chain_, this);
        T::End();
    }
    void CommitChanges() override {
        if (this->flags & CShader::kFlagVariantDirty) this->UpdateVariant();
        this->flags |= CShader::kFlagDecoratedCommit;
        this->UpdateTechnique();
        ShaderCreation::AllCommitChanges(chain_, this);
        T::CommitChanges();
        this->flags &= ~CShader::kFlagDecoratedCommit;
    }
    CShaderAccessory* FindAccessory(const char* name) override { return ShaderAccessories::Find(chain_, name); }
    void OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture) override {
        T::OnSetTextureByKind(kind, value, texture);
        ShaderCreation::AllSetTextureByKind(chain_, kind, value, texture, this);
    }
    bool InitializeParameters() override {
        if (!T::InitializeParameters()) return false;
        return ShaderCreation::AllInitializeParameters(chain_, this);
    }
    void RegisterTextures(CShaderTextureKindTable* table) override {
        T::RegisterTextures(table);
        ShaderCreation::AllRegisterTextures(chain_, this);
    }
    // An accessory that picks a variant while the shader commits gets the
    // accessories to commit once more when technique changes apply at once.
    bool SetSelector6(std::uint32_t i) override {
        const bool result = T::SetSelector6(i);
        constexpr std::uint32_t both = CShader::kFlagDecoratedCommit | CShader::kFlagTechniqueAtOnce;
        if (result && (this->flags & both) == both) ShaderCreation::AllCommitChanges(chain_, this);
        return result;
    }

    CShaderAccessory* chain() const { return chain_; }

protected:
    CShaderAccessory** chainSlot() { return &chain_; }

private:
    CShaderAccessory* chain_ = nullptr;  // the first accessory, in the block behind the object

    static inline const ShaderCreation::Constructors kConstructors = {
        sizeof(T), sizeof(CShaderDecorator),
        [](void* memory, CShaderContext* context) -> CShader* { return new (memory) T(context); },
        [](void* memory, CShaderContext* context) -> CShader* { return ConstructInPlace(memory, context); },
        [](CShader* shader) { return &static_cast<CShaderDecorator*>(shader)->chain_; },
    };
};

// The decorated form of the compute shaders that also run on an asynchronous
// compute context: the accessories join their begin, end and commit there
// too.
template <class T>
class CShaderDecoratorWithAsyncCompute : public CShaderDecorator<T> {
public:
    explicit CShaderDecoratorWithAsyncCompute(CShaderContext* context) : CShaderDecorator<T>(context) {}

    static CShader* CreateFromProgram(const S_SHADER_CREATION& args) {
        return ShaderCreation::Create(args, ShaderCreation::OwnParameters<T>(), kAsyncConstructors);
    }
    static CShader* Create(S_SHADER_CREATION args) {
        args.discard = true;
        return CreateFromProgram(args);
    }
    static CShader* CreateFromStream(S_SHADER_CREATION args, IInputStream* stream,
                                     IMemoryAllocator* dataAllocator) {
        args.program = ShaderCreation::LoadForCreation(stream, args.allocator, args.prepare, dataAllocator);
        if (!args.program) return nullptr;
        return Create(args);
    }
    static CShaderDecoratorWithAsyncCompute* ConstructInPlace(void* memory, CShaderContext* context) {
        return memory ? new (memory) CShaderDecoratorWithAsyncCompute(context) : nullptr;
    }

    bool BeginCompute(S_SHADER_COMPUTE_CONTEXT* compute, std::uint32_t argument) override {
        if (!T::BeginCompute(compute, argument)) return false;
        return ShaderCreation::AllBeginCompute(this->chain(), compute, this);
    }
    void EndCompute(S_SHADER_COMPUTE_CONTEXT* compute) override {
        ShaderCreation::AllEndCompute(this->chain(), compute, this);
        T::EndCompute(compute);
    }
    bool CommitChangesCompute(S_SHADER_COMPUTE_CONTEXT* compute) override {
        if (this->flags & CShader::kFlagVariantDirty) this->UpdateVariant();
        this->flags |= CShader::kFlagDecoratedCommit;
        this->UpdateTechnique();
        ShaderCreation::AllCommitChangesCompute(this->chain(), compute, this);
        const bool result = T::CommitChangesCompute(compute);
        this->flags &= ~CShader::kFlagDecoratedCommit;
        return result;
    }

private:
    static inline const ShaderCreation::Constructors kAsyncConstructors = {
        sizeof(T), sizeof(CShaderDecoratorWithAsyncCompute),
        [](void* memory, CShaderContext* context) -> CShader* { return new (memory) T(context); },
        [](void* memory, CShaderContext* context) -> CShader* { return ConstructInPlace(memory, context); },
        [](CShader* shader) { return static_cast<CShaderDecoratorWithAsyncCompute*>(shader)->chainSlot(); },
    };
};

}  // namespace vexa
