// ID3DXEffect over the declarations of its source: parameter values in 4-byte slots (BOOL, INT or
// FLOAT), textures held with a reference, techniques and passes by name.
#include "platform/d3dx9/effect_parser.h"
#include "platform/d3dx9/mesh_impl.h"
#include "platform/d3dx9/policy.h"

#include "platform/base/entry_guard.h"
#include "platform/d3d9/policy.h"
#include "platform/testing/seams.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform::d3dx9 {
namespace {

// Guards the one validator that all effects share, and nothing else. The call log of an effect has
// its own mutex, while parameter values, textures and the begin and pass state change without a
// lock, so callers must not touch them from two threads at once.
std::mutex g_mutex;

struct ValidatorHolder {
    TechniqueValidator validator;
};

// Validators registers this function as a reset hook and the function itself calls Validators, so
// one of the two has to be declared ahead.
void ResetValidator();

// Hands out a reference to shared state without locking. Callers hold g_mutex already, and since
// that mutex is not recursive, locking it here as well would deadlock.
ValidatorHolder& Validators() {
    static ValidatorHolder holder;
    // The initialiser of a function-local static runs once, so the comma expression registers the
    // reset on the first call and not again.
    static const bool registered = (platform::testing::RegisterReset(&ResetValidator), true);
    (void)registered;
    return holder;
}

// Goes back to having no validator, the state in which Validate accepts every technique.
void ResetValidator() {
    std::lock_guard lock(g_mutex);
    Validators().validator = nullptr;
}

// One node of the parameter tree. Arrays, array elements, structures and members each get their
// own: a structure with members a and b, declared as t[2], gives the seven nodes t, t[0], t[0].a,
// t[0].b, t[1], t[1].a and t[1].b.
struct Node {
    std::string name;     // the member or parameter name; empty for array elements
    std::string fullName; // what handles resolve to: "textrafs[2].iSource"
    std::string semantic;
    D3DXPARAMETER_CLASS cls;
    D3DXPARAMETER_TYPE type;
    // Both are 0 for structures and objects. SetMatrix and GetMatrix use them as bounds into a 4x4
    // D3DXMATRIX, so neither may exceed 4.
    UINT rows, cols;
    UINT elements = 0;      // for an array node
    UINT structMembers = 0; // of the (element) structure
    std::vector<Node*> children;
    size_t slot = 0;  // byte offset of the first 4-byte value
    size_t slots = 0; // value slots under this node
    // Stays -1 on an array of textures, because only its elements own a slot: with texture
    // maps[2], maps[1] can be set but maps cannot.
    int texture = -1; // texture slot of object leaves
    bool Leaf() const { return children.empty(); }
    // An array of floats is numeric too without being a leaf, so the accessors of a single value
    // test both conditions.
    bool Numeric() const { return cls != D3DXPC_OBJECT && cls != D3DXPC_STRUCT; }
    // An object leaf owns no value slots, so slots * 4 would give 0 for it. A float3 gives 3 * 4 =
    // 12 and a float4x4 array of two gives 32 * 4 = 128.
    UINT Bytes() const { return cls == D3DXPC_OBJECT && Leaf() ? 4 : static_cast<UINT>(slots * 4); }
};

// The position in passes is the number BeginPass takes; a pass name may be empty.
struct Technique {
    std::string name;
    std::vector<std::string> passes;
};

// Build lays out the parameter tree in the constructor. From then on the tree, the name maps and
// the size of values_ stay fixed, and setters change just bytes, texture pointers and technique
// state. Handles are full names as text, resolved by Find or FindTechnique. Passes are checked for
// order and logged, but apply nothing to the device.
class Effect final : public com::Object<ID3DXEffect> {
public:
    // Copies what it needs out of decl, so the declarations and the structures their types point
    // to may go away once the constructor returns.
    Effect(IDirect3DDevice9* device, const EffectDecl& decl) : device_(device) {
        for (const ParameterDecl& p : decl.parameters) {
            Node* node = Build(p.variable, p.variable.name, p.variable.dimensions, 0);
            top_.push_back(node);
            Defaults(node, p.defaults);
        }
        for (const TechniqueDecl& t : decl.techniques)
            techniques_.push_back({t.name, t.passes});
        // Pointers are taken in a second loop, when techniques_ has its final size; taken while it
        // still grows, they would dangle after a reallocation. With a repeated name, emplace keeps
        // the first technique.
        for (auto& t : techniques_)
            techniqueByName_.emplace(t.name, &t);
        if (!techniques_.empty()) current_ = &techniques_.front();
        // Last: a constructor that throws before here leaves no reference to the device behind.
        device_->AddRef();
    }

    HRESULT STDMETHODCALLTYPE GetDesc(D3DXEFFECT_DESC* pDesc) override {
        if (!pDesc) return D3DERR_INVALIDCALL;
        *pDesc = {"wq5 effect reader", static_cast<UINT>(top_.size()), static_cast<UINT>(techniques_.size()),
                  0};
        return D3D_OK;
    }

    // The strings point into the node and live as long as the effect. Array elements have no name
    // of their own, so they report null, as does an absent semantic.
    HRESULT STDMETHODCALLTYPE GetParameterDesc(D3DXHANDLE h, D3DXPARAMETER_DESC* pDesc) override {
        const Node* n = Find(h);
        if (!n || !pDesc) return D3DERR_INVALIDCALL;
        *pDesc = {n->name.empty() ? nullptr : n->name.c_str(),
                  n->semantic.empty() ? nullptr : n->semantic.c_str(),
                  n->cls,
                  n->type,
                  n->rows,
                  n->cols,
                  n->elements,
                  0,
                  n->structMembers,
                  0,
                  n->Bytes()};
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE GetTechniqueDesc(D3DXHANDLE h, D3DXTECHNIQUE_DESC* pDesc) override {
        const Technique* t = FindTechnique(h);
        if (!t || !pDesc) return D3DERR_INVALIDCALL;
        *pDesc = {t->name.c_str(), static_cast<UINT>(t->passes.size()), 0};
        return D3D_OK;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetParameter(D3DXHANDLE parent, UINT index) override {
        // A null parent stands for the top level, indexed in order of declaration.
        if (!parent) return index < top_.size() ? Handle(top_[index]) : nullptr;
        const Node* n = Find(parent);
        if (!n || n->elements) return nullptr; // members only; elements come from GetParameterElement
        return index < n->children.size() ? Handle(n->children[index]) : nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetParameterByName(D3DXHANDLE parent, LPCSTR pName) override {
        if (!pName) return nullptr;
        if (!parent) return Handle(Lookup(pName));
        const Node* n = Find(parent);
        if (!n) return nullptr;
        // Nodes are registered under their full names, so one lookup resolves a path of any depth.
        // Parent "textrafs" with "[2].iSource" and parent "textrafs[2]" with "iSource" both give
        // "textrafs[2].iSource".
        const Node* child = Lookup(n->fullName + (pName[0] == '[' ? "" : ".") + pName);
        return Handle(child);
    }

    D3DXHANDLE STDMETHODCALLTYPE GetParameterBySemantic(D3DXHANDLE parent, LPCSTR pSemantic) override {
        if (!pSemantic) return nullptr;
        const std::vector<Node*>* list = &top_;
        if (parent) {
            const Node* n = Find(parent);
            if (!n) return nullptr;
            list = &n->children;
        }
        // Looks at direct children and not deeper; for a member of a structure, pass that
        // structure as the parent. The first match wins.
        for (const Node* n : *list)
            if (EqualNoCase(n->semantic, pSemantic)) return Handle(n);
        return nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetParameterElement(D3DXHANDLE parent, UINT index) override {
        const Node* n = Find(parent);
        if (!n || !n->elements || index >= n->children.size()) return nullptr;
        return Handle(n->children[index]);
    }

    D3DXHANDLE STDMETHODCALLTYPE GetTechnique(UINT index) override {
        return index < techniques_.size() ? techniques_[index].name.c_str() : nullptr;
    }

    D3DXHANDLE STDMETHODCALLTYPE GetTechniqueByName(LPCSTR pName) override {
        if (!pName) return nullptr;
        const auto it = techniqueByName_.find(pName);
        return it == techniqueByName_.end() ? nullptr : it->second->name.c_str();
    }

    // Copies raw bytes without converting them, unlike the typed setters, so the data must already
    // be in the parameter's own BOOL, INT or FLOAT form.
    HRESULT STDMETHODCALLTYPE SetValue(D3DXHANDLE h, const void* pData, UINT Bytes) override {
        Node* n = Find(h);
        if (!n || !pData) return D3DERR_INVALIDCALL;
        if (n->texture >= 0 && Bytes == sizeof(IDirect3DBaseTexture9*)) {
            IDirect3DBaseTexture9* texture;
            std::memcpy(&texture, pData, sizeof texture);
            return SetTexture(h, texture);
        }
        // A shorter block is accepted and overwrites just the front: 8 bytes into a float4 change
        // x and y. A longer one is refused, as it would run into the next parameter.
        if (n->cls == D3DXPC_OBJECT || Bytes > n->slots * 4) return D3DERR_INVALIDCALL;
        std::memcpy(values_.data() + n->slot, pData, Bytes);
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE GetValue(D3DXHANDLE h, void* pData, UINT Bytes) override {
        Node* n = Find(h);
        if (!n || !pData) return D3DERR_INVALIDCALL;
        if (n->texture >= 0 && Bytes >= sizeof(IDirect3DBaseTexture9*)) {
            IDirect3DBaseTexture9* texture = textures_[n->texture];
            // The caller gets a reference of its own and has to release it, as with GetTexture.
            if (texture) texture->AddRef();
            std::memcpy(pData, &texture, sizeof texture);
            return D3D_OK;
        }
        if (n->cls == D3DXPC_OBJECT || Bytes > n->slots * 4) return D3DERR_INVALIDCALL;
        std::memcpy(pData, values_.data() + n->slot, Bytes);
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE SetBool(D3DXHANDLE h, BOOL b) override { return SetFirst(h, b ? 1.0 : 0.0); }
    HRESULT STDMETHODCALLTYPE GetBool(D3DXHANDLE h, BOOL* pb) override {
        double v;
        const HRESULT hr = GetFirst(h, v);
        // v is set only when GetFirst succeeds, so the result must be checked before v is read. A
        // failed call leaves *pb as it was.
        if (SUCCEEDED(hr) && pb) *pb = v != 0.0 ? TRUE : FALSE;
        return pb ? hr : D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE SetInt(D3DXHANDLE h, INT n) override { return SetFirst(h, n); }
    HRESULT STDMETHODCALLTYPE GetInt(D3DXHANDLE h, INT* pn) override {
        double v;
        const HRESULT hr = GetFirst(h, v);
        // The cast cuts towards zero: a FLOAT parameter holding 2.9 reads as 2, and -2.9 as -2.
        if (SUCCEEDED(hr) && pn) *pn = static_cast<INT>(v);
        return pn ? hr : D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE SetFloat(D3DXHANDLE h, FLOAT f) override { return SetFirst(h, f); }
    HRESULT STDMETHODCALLTYPE GetFloat(D3DXHANDLE h, FLOAT* pf) override {
        double v;
        const HRESULT hr = GetFirst(h, v);
        if (SUCCEEDED(hr) && pf) *pf = static_cast<float>(v);
        return pf ? hr : D3DERR_INVALIDCALL;
    }

    HRESULT STDMETHODCALLTYPE SetFloatArray(D3DXHANDLE h, const FLOAT* pf, UINT Count) override {
        Node* n = Find(h);
        if (!n || (!pf && Count) || n->cls == D3DXPC_OBJECT) return D3DERR_INVALIDCALL;
        // The index runs on across leaves, so a structure or array is filled in declaration order,
        // each leaf converting to its own type. Numbers beyond the last slot are ignored and the
        // call still succeeds; missing ones leave later slots unchanged.
        size_t i = 0;
        ForLeaves(n, [&](Node* leaf) {
            for (size_t s = 0; s < leaf->slots && i < Count; ++s)
                Write(*leaf, leaf->slot + s * 4, pf[i++]);
        });
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFloatArray(D3DXHANDLE h, FLOAT* pf, UINT Count) override {
        Node* n = Find(h);
        if (!n || (!pf && Count) || n->cls == D3DXPC_OBJECT) return D3DERR_INVALIDCALL;
        size_t i = 0;
        ForLeaves(n, [&](Node* leaf) {
            for (size_t s = 0; s < leaf->slots && i < Count; ++s)
                pf[i++] = static_cast<float>(Read(*leaf, leaf->slot + s * 4));
        });
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE SetVector(D3DXHANDLE h, const D3DXVECTOR4* v) override {
        Node* n = Find(h);
        if (!n || !v || !n->Leaf() || !n->Numeric()) return D3DERR_INVALIDCALL;
        // Smaller parameters take the leading components: a float3 gets x, y and z, a scalar just
        // x. For a matrix the first four slots are written.
        for (size_t i = 0; i < std::min<size_t>(4, n->slots); ++i)
            Write(*n, n->slot + i * 4, (&v->x)[i]);
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetVector(D3DXHANDLE h, D3DXVECTOR4* v) override {
        Node* n = Find(h);
        if (!n || !v || !n->Leaf() || !n->Numeric()) return D3DERR_INVALIDCALL;
        *v = {0.f, 0.f, 0.f, 0.f};
        // Components the parameter lacks keep the zeros set above, so a float2 holding 5 and 6
        // reads as 5, 6, 0, 0.
        for (size_t i = 0; i < std::min<size_t>(4, n->slots); ++i)
            (&v->x)[i] = static_cast<float>(Read(*n, n->slot + i * 4));
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE SetMatrix(D3DXHANDLE h, const D3DXMATRIX* m) override {
        Node* n = Find(h);
        if (!n || !m || !n->Leaf() || (n->cls != D3DXPC_MATRIX_ROWS && n->cls != D3DXPC_MATRIX_COLUMNS))
            return D3DERR_INVALIDCALL;
        // Values are packed by the declared size, row after row, for both matrix classes. In a
        // float3x4, row 2 and column 1 is slot 2 * 4 + 1 = 9, at byte 36.
        for (UINT r = 0; r < n->rows; ++r)
            for (UINT c = 0; c < n->cols; ++c)
                Write(*n, n->slot + (r * n->cols + c) * 4, m->m[r][c]);
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMatrix(D3DXHANDLE h, D3DXMATRIX* m) override {
        Node* n = Find(h);
        if (!n || !m || !n->Leaf() || (n->cls != D3DXPC_MATRIX_ROWS && n->cls != D3DXPC_MATRIX_COLUMNS))
            return D3DERR_INVALIDCALL;
        // Cells outside the declared size keep their identity values; a float3x3 comes back with 1
        // in the lower right corner.
        D3DXMatrixIdentity(m);
        for (UINT r = 0; r < n->rows; ++r)
            for (UINT c = 0; c < n->cols; ++c)
                m->m[r][c] = static_cast<float>(Read(*n, n->slot + (r * n->cols + c) * 4));
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMatrixTranspose(D3DXHANDLE h, const D3DXMATRIX* m) override {
        // Tested here because the transpose reads *m before SetMatrix could refuse a null pointer.
        if (!m) return D3DERR_INVALIDCALL;
        D3DXMATRIX t;
        D3DXMatrixTranspose(&t, m);
        return SetMatrix(h, &t);
    }
    HRESULT STDMETHODCALLTYPE GetMatrixTranspose(D3DXHANDLE h, D3DXMATRIX* m) override {
        const HRESULT hr = GetMatrix(h, m);
        if (SUCCEEDED(hr)) D3DXMatrixTranspose(m, m);
        return hr;
    }

    HRESULT STDMETHODCALLTYPE SetTexture(D3DXHANDLE h, IDirect3DBaseTexture9* pTexture) override {
        Node* n = Find(h);
        if (!n || n->texture < 0) return D3DERR_INVALIDCALL;
        // The new reference is taken before the old one is released. In the other order, setting
        // the texture already held could destroy it when the effect has the last reference.
        if (pTexture) pTexture->AddRef();
        if (IDirect3DBaseTexture9* old = std::exchange(textures_[n->texture], pTexture)) old->Release();
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTexture(D3DXHANDLE h, IDirect3DBaseTexture9** ppTexture) override {
        Node* n = Find(h);
        if (!n || n->texture < 0 || !ppTexture) return D3DERR_INVALIDCALL;
        *ppTexture = textures_[n->texture];
        if (*ppTexture) (*ppTexture)->AddRef();
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE SetTechnique(D3DXHANDLE h) override {
        Technique* t = FindTechnique(h);
        // Logged before the checks, so refused calls show up too; an unknown handle is written as
        // "?".
        Record("SetTechnique(" + (t ? t->name : std::string(h ? "?" : "null")) + ")");
        // The technique must not change between Begin and End, because BeginPass checks its pass
        // number against current_.
        if (!t || begun_) return D3DERR_INVALIDCALL;
        current_ = t;
        return D3D_OK;
    }
    D3DXHANDLE STDMETHODCALLTYPE GetCurrentTechnique() override {
        return current_ ? current_->name.c_str() : nullptr;
    }

    HRESULT STDMETHODCALLTYPE ValidateTechnique(D3DXHANDLE h) override {
        Technique* t = FindTechnique(h);
        Record("ValidateTechnique(" + (t ? t->name : std::string("?")) + ")");
        if (!t) return D3DERR_INVALIDCALL;
        return Validate(*t);
    }

    // Finding nothing is no error: the call returns D3D_OK and leaves *pTechnique null.
    HRESULT STDMETHODCALLTYPE FindNextValidTechnique(D3DXHANDLE h, D3DXHANDLE* pTechnique) override {
        if (!pTechnique) return D3DERR_INVALIDCALL;
        *pTechnique = nullptr;
        size_t from = 0;
        if (h) {
            const Technique* t = FindTechnique(h);
            if (!t) return D3DERR_INVALIDCALL;
            // The search starts behind the given technique. Its index comes from pointer distance,
            // which works because FindTechnique returns pointers into techniques_.
            from = static_cast<size_t>(t - techniques_.data()) + 1;
        }
        for (size_t i = from; i < techniques_.size(); ++i)
            if (SUCCEEDED(Validate(techniques_[i]))) {
                *pTechnique = techniques_[i].name.c_str();
                break;
            }
        return D3D_OK;
    }

    // The accepted order is Begin, then BeginPass and EndPass in pairs, then End. A second Begin
    // before End is refused, and so is any Begin when the source declares no technique.
    HRESULT STDMETHODCALLTYPE Begin(UINT* pPasses, DWORD Flags) override {
        Record("Begin(" + std::to_string(Flags) + ")");
        if (!current_ || begun_) return D3DERR_INVALIDCALL;
        begun_ = true;
        if (pPasses) *pPasses = static_cast<UINT>(current_->passes.size());
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE BeginPass(UINT Pass) override {
        Record("BeginPass(" + std::to_string(Pass) + ")");
        // Passes do not nest, so an open pass must be ended first. current_ cannot be null here,
        // since Begin has checked it and SetTechnique is refused while begun_ is set.
        if (!begun_ || pass_ >= 0 || Pass >= current_->passes.size()) return D3DERR_INVALIDCALL;
        pass_ = static_cast<int>(Pass);
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE CommitChanges() override {
        Record("CommitChanges()");
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE EndPass() override {
        Record("EndPass()");
        if (pass_ < 0) return D3DERR_INVALIDCALL;
        pass_ = -1;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE End() override {
        Record("End()");
        // An open pass blocks End; otherwise pass_ would stay set and the next BeginPass would be
        // refused.
        if (!begun_ || pass_ >= 0) return D3DERR_INVALIDCALL;
        begun_ = false;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) override {
        if (!ppDevice) return D3DERR_INVALIDCALL;
        device_->AddRef();
        *ppDevice = device_;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE OnLostDevice() override {
        Record("OnLostDevice()");
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE OnResetDevice() override {
        Record("OnResetDevice()");
        return D3D_OK;
    }

    std::vector<std::string> Calls() {
        std::lock_guard lock(callsMutex_);
        return calls_;
    }
    void ClearCalls() {
        std::lock_guard lock(callsMutex_);
        calls_.clear();
    }

private:
    // Gives back one reference for each texture still held and the device reference taken by the
    // constructor.
    ~Effect() override {
        for (IDirect3DBaseTexture9* t : textures_)
            if (t) t->Release();
        device_->Release();
    }

    static bool EqualNoCase(const std::string& a, const char* b) {
        const size_t n = std::strlen(b);
        if (a.size() != n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }

    void Record(const std::string& call) {
        // With the log switched off nothing is stored, so calls_ does not grow.
        if (!platform::d3d9::CallLogEnabled()) return;
        std::lock_guard lock(callsMutex_);
        calls_.push_back(call);
    }

    HRESULT Validate(const Technique& t) {
        TechniqueValidator validator;
        {
            // The validator is copied under the lock and called after it is released, so it may
            // itself call SetTechniqueValidator without a deadlock.
            std::lock_guard lock(g_mutex);
            validator = Validators().validator;
        }
        return validator ? validator(device_, t.name) : D3D_OK;
    }

    // Builds the node of a variable; dims are the array sizes still to unfold.
    Node* Build(const VariableDecl& v, const std::string& fullName, std::vector<UINT> dims, int depth) {
        // The reference n stays in use across the recursive calls below, which add more nodes.
        // That holds for a deque growing at its end; in a vector it would dangle.
        Node& n = nodes_.emplace_back();
        n.name = depth == 0 ? v.name : std::string();
        n.fullName = fullName;
        n.semantic = v.semantic;
        n.cls = v.type.cls;
        n.type = v.type.type;
        n.rows = v.type.cls == D3DXPC_STRUCT || v.type.cls == D3DXPC_OBJECT ? 0 : v.type.rows;
        n.cols = v.type.cls == D3DXPC_STRUCT || v.type.cls == D3DXPC_OBJECT ? 0 : v.type.cols;
        n.structMembers = v.type.structure ? static_cast<UINT>(v.type.structure->members.size()) : 0;
        // An offset and not a pointer, because values_ moves when a later node makes it grow.
        n.slot = values_.size();
        byName_.emplace(fullName, &n);
        if (!dims.empty()) {
            n.elements = dims.front();
            // The outermost size is unfolded first: float m[2][3] gives m with two elements, and
            // m[0] with the elements m[0][0] to m[0][2].
            const std::vector<UINT> inner(dims.begin() + 1, dims.end());
            for (UINT i = 0; i < n.elements; ++i) {
                Node* e = Build(v, fullName + "[" + std::to_string(i) + "]", inner, depth + 1);
                e->name.clear();
                n.children.push_back(e);
            }
        } else if (v.type.cls == D3DXPC_STRUCT) {
            for (const VariableDecl& m : v.type.structure->members) {
                Node* c = Build(m, fullName + "." + m.name, m.dimensions, 0);
                n.children.push_back(c);
            }
        } else if (v.type.cls == D3DXPC_OBJECT) {
            if (v.type.type >= D3DXPT_TEXTURE && v.type.type <= D3DXPT_TEXTURECUBE) {
                n.texture = static_cast<int>(textures_.size());
                textures_.push_back(nullptr);
            }
        } else {
            // New slots start as zero, which is what parameters without defaults keep. A float4x3
            // adds 4 * 3 * 4 = 48 bytes.
            values_.resize(values_.size() + static_cast<size_t>(v.type.rows) * v.type.cols * 4, 0);
        }
        // Children have appended their values by now, so the growth since n.slot is the size of
        // the whole subtree. Object leaves add nothing.
        n.slots = (values_.size() - n.slot) / 4;
        return &n;
    }

    // Spreads the flat list over the numeric leaves. A float4 with defaults 1 and 2 becomes 1, 2,
    // 0, 0; surplus numbers are dropped.
    void Defaults(Node* node, const std::vector<double>& defaults) {
        size_t i = 0;
        ForLeaves(node, [&](Node* leaf) {
            for (size_t s = 0; s < leaf->slots && i < defaults.size(); ++s)
                Write(*leaf, leaf->slot + s * 4, defaults[i++]);
        });
    }

    // Visits numeric leaves depth first, in declaration order, which is also their order in
    // values_. Objects are skipped, so they use up no input numbers.
    template <class F> void ForLeaves(Node* n, F&& f) {
        if (n->Leaf()) {
            if (n->Numeric()) f(n);
            return;
        }
        for (Node* c : n->children)
            ForLeaves(c, f);
    }

    void Write(const Node& leaf, size_t offset, double value) {
        BYTE* p = values_.data() + offset;
        if (leaf.type == D3DXPT_FLOAT) {
            const float f = static_cast<float>(value);
            std::memcpy(p, &f, 4);
        } else {
            // The clamp comes before the cast because converting an out-of-range double is
            // undefined: 5e9 is stored as 2147483647. For BOOL any nonzero value becomes 1, even
            // 0.5.
            const int32_t i = leaf.type == D3DXPT_BOOL
                                  ? (value != 0.0 ? 1 : 0)
                                  : static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
            std::memcpy(p, &i, 4);
        }
    }

    // A double holds each int32_t and float exactly, so one return type serves both.
    double Read(const Node& leaf, size_t offset) const {
        const BYTE* p = values_.data() + offset;
        if (leaf.type == D3DXPT_FLOAT) {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        int32_t i;
        std::memcpy(&i, p, 4);
        return i;
    }

    // Arrays and structures are refused; on a vector or matrix just the first slot is written.
    HRESULT SetFirst(D3DXHANDLE h, double value) {
        Node* n = Find(h);
        if (!n || !n->Leaf() || !n->Numeric() || n->slots == 0) return D3DERR_INVALIDCALL;
        Write(*n, n->slot, value);
        return D3D_OK;
    }
    HRESULT GetFirst(D3DXHANDLE h, double& value) {
        Node* n = Find(h);
        if (!n || !n->Leaf() || !n->Numeric() || n->slots == 0) return D3DERR_INVALIDCALL;
        value = Read(*n, n->slot);
        return D3D_OK;
    }

    // The handle is the text of the full name, so it stays valid as long as the effect, and an
    // equal string works in its place.
    D3DXHANDLE Handle(const Node* n) const { return n ? n->fullName.c_str() : nullptr; }
    Node* Lookup(const std::string& name) {
        const auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }
    // A handle of this effect, or any parameter name.
    Node* Find(D3DXHANDLE h) { return h ? Lookup(h) : nullptr; }
    Technique* FindTechnique(D3DXHANDLE h) {
        if (!h) return nullptr;
        const auto it = techniqueByName_.find(h);
        return it == techniqueByName_.end() ? nullptr : it->second;
    }

    IDirect3DDevice9* device_;
    std::deque<Node> nodes_; // stable addresses: handles point into the names
    std::vector<Node*> top_;
    std::unordered_map<std::string, Node*> byName_;
    // Sized by Build alone; afterwards bytes change in place.
    std::vector<BYTE> values_;
    // Indexed by Node::texture; each non-null entry owns one reference.
    std::vector<IDirect3DBaseTexture9*> textures_;
    std::vector<Technique> techniques_;
    std::unordered_map<std::string, Technique*> techniqueByName_;
    // Null only if the source has no techniques.
    Technique* current_ = nullptr;
    bool begun_ = false;
    // The open pass, or -1 between passes.
    int pass_ = -1;
    std::mutex callsMutex_;
    std::vector<std::string> calls_;
};

} // namespace

// Applies to effects that exist already as well, since Validate fetches the validator on each
// call. An empty one accepts every technique.
void SetTechniqueValidator(TechniqueValidator validator) {
    std::lock_guard lock(g_mutex);
    Validators().validator = std::move(validator);
}

// Null, or an effect of another class, fails the cast and gives an empty list.
std::vector<std::string> EffectCalls(ID3DXEffect* effect) {
    auto* e = dynamic_cast<Effect*>(effect);
    return e ? e->Calls() : std::vector<std::string>{};
}

void ClearEffectCalls(ID3DXEffect* effect) {
    if (auto* e = dynamic_cast<Effect*>(effect)) e->ClearCalls();
}

} // namespace platform::d3dx9

HRESULT WINAPI D3DXCreateEffect(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataLen,
                                const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude, DWORD Flags,
                                LPD3DXEFFECTPOOL pPool, ID3DXEffect** ppEffect,
                                ID3DXBuffer** ppCompilationErrors) {
    return platform::GuardEntry([&]() -> HRESULT {
        using namespace platform::d3dx9;
        // Outputs are cleared before any check, so a failed call does not leave old pointers in
        // them.
        if (ppEffect) *ppEffect = nullptr;
        if (ppCompilationErrors) *ppCompilationErrors = nullptr;
        if (!pDevice || !pSrcData || !ppEffect) return D3DERR_INVALIDCALL;
        EffectDecl decl;
        std::string error;
        if (!ParseEffect({static_cast<const char*>(pSrcData), SrcDataLen}, pDefines, decl, error)) {
            if (ppCompilationErrors) {
                const std::string text = "memory" + error + "\n";
                *ppCompilationErrors = MakeBuffer(text.c_str(), text.size() + 1);
            }
            return E_FAIL;
        }
        *ppEffect = new Effect(pDevice, decl);
        return D3D_OK;
    });
}
