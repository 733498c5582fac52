/*
 * Routes each declared field to a typed visitor call, chosen at compile time from the field's C++
 * type. Plain values are handed over by reference and enums through an int copy. References, asset
 * pointers, lists and nested structs are wrapped in adapters that hide the type behind virtual
 * calls. Lists and structs call back into a visitor, so nested data is walked recursively. The
 * adapters live on the stack and refer to the field itself, so a visitor must not keep one after
 * its call returns.
 */
#pragma once
// One declaration of a class's editor-set fields serves loading, the developer tuning page and dumps:
//   void Fields(FieldVisitor& f) override { f("passLevel", passLevel); f("speed", speed); }
#include <array>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class SceneObject;
class Transform;
class Component;
class FieldVisitor;

// A loaded field value that its component cannot work with (out of range, say); the loader reports it under the
// field's JSON path.
struct FieldProblem {
    std::string field;
    std::string message;
};

struct EnumEntry {
    const char* name;
    int value;
};

// Specialise through PR_ENUM_NAMES to let an enum be read and written by name.
template <class E>
struct EnumNames;

// Use it at global scope or directly in platform, because it specialises platform::EnumNames. The
// arguments are braced pairs such as {"Left", 0}, at least one. The table is static, so the
// returned span stays valid after the call.
#define PR_ENUM_NAMES(EnumType, ...)                                           \
    template <>                                                                \
    struct platform::EnumNames<EnumType> {                                     \
        static std::span<const platform::EnumEntry> Entries() {                \
            static const platform::EnumEntry entries[] = {__VA_ARGS__};        \
            return entries;                                                    \
        }                                                                      \
    }

// Lets a visitor size and walk a list without knowing its element type. Elements arrive with an
// empty name, so a visitor that reports positions has to track the index itself.
class ListAdapter {
public:
    virtual ~ListAdapter() = default;
    virtual size_t Size() const = 0;
    virtual bool Resizable() const = 0;
    virtual void Resize(size_t n) = 0;
    virtual void VisitElement(FieldVisitor& v, size_t index) = 0;
};

class RefSlot {
public:
    virtual ~RefSlot() = default;
    // Points the reference at the object (or its component of the wanted class); false when it has none.
    virtual bool Assign(SceneObject* object) = 0;
    virtual SceneObject* Current() const = 0;
    // "SceneObject", "Transform" or the component class wanted.
    virtual const char* TargetKind() const = 0;
};

class AssetSlot {
public:
    virtual ~AssetSlot() = default;
    // False when the asset is not of the wanted type.
    virtual bool Assign(Asset* asset) = 0;
    virtual const Asset* Current() const = 0;
};

// The nested fields are seen only if the visitor calls VisitFields from its Struct override.
class StructAdapter {
public:
    virtual ~StructAdapter() = default;
    virtual void VisitFields(FieldVisitor& v) = 0;
};

namespace detail {
// Only declared here, as SceneObject is an incomplete type in this header. Code that visits a Ref
// field needs the definitions as well.
template <class T>
bool AssignRefTarget(Ref<T>& ref, SceneObject* object);  // defined in SceneObject.h
template <class T>
SceneObject* RefTargetObject(const Ref<T>& ref);
template <class T>
const char* RefTargetKind();

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };
// An enum without PR_ENUM_NAMES fails this test and ends at the static_assert in operator(). The
// names must therefore be declared before the first visit of such a field.
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires { EnumNames<T>::Entries(); };
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
}  // namespace detail

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Int(const char* name, int& v) = 0;
    virtual void Float(const char* name, float& v) = 0;
    virtual void Bool(const char* name, bool& v) = 0;
    virtual void String(const char* name, std::string& v) = 0;
    virtual void Vector2(const char* name, Vec2& v) = 0;
    virtual void Vector3(const char* name, Vec3& v) = 0;
    virtual void Vector4(const char* name, Vec4& v) = 0;
    virtual void ColorValue(const char* name, Color& v) = 0;
    virtual void Enum(const char* name, int& v, std::span<const EnumEntry> entries) = 0;
    virtual void Reference(const char* name, RefSlot& slot) = 0;
    virtual void AssetReference(const char* name, AssetSlot& slot, const char* wantedClass) = 0;
    virtual void List(const char* name, ListAdapter& list) = 0;
    virtual void Struct(const char* name, StructAdapter& value) = 0;

    template <class T>
    void operator()(const char* name, T& value);
};

namespace detail {

template <class T>
class RefSlotFor final : public RefSlot {
public:
    explicit RefSlotFor(Ref<T>& r) : ref_(r) {}
    bool Assign(SceneObject* object) override { return AssignRefTarget(ref_, object); }
    SceneObject* Current() const override { return RefTargetObject(ref_); }
    const char* TargetKind() const override { return RefTargetKind<T>(); }

private:
    Ref<T>& ref_;
};

template <class T>
class AssetSlotFor final : public AssetSlot {
public:
    explicit AssetSlotFor(T*& p) : ptr_(p) {}
    // Null clears the field and counts as success. An asset of another class returns false and
    // leaves the old pointer in place.
    bool Assign(Asset* asset) override {
        if (!asset) {
            ptr_ = nullptr;
            return true;
        }
        T* typed = dynamic_cast<T*>(asset);
        if (!typed) return false;
        ptr_ = typed;
        return true;
    }
    const Asset* Current() const override { return ptr_; }

private:
    T*& ptr_;
};

template <class T>
class StructFor final : public StructAdapter {
public:
    explicit StructFor(T& v) : value_(v) {}
    void VisitFields(FieldVisitor& v) override { value_.Fields(v); }

private:
    T& value_;
};

template <class C>
class ListFor final : public ListAdapter {
public:
    explicit ListFor(C& c) : c_(c) {}
    size_t Size() const override { return c_.size(); }
    bool Resizable() const override { return IsVector<C>::value; }
    // On a std::array this silently does nothing, so ask Resizable() first.
    void Resize(size_t n) override {
        if constexpr (IsVector<C>::value) c_.resize(n);
    }
    void VisitElement(FieldVisitor& v, size_t i) override {
        // A std::vector<bool> hands out proxies that cannot bind to bool&, so the element goes
        // through a local and is written back.
        if constexpr (std::is_same_v<typename C::value_type, bool>) {
            bool b = c_[i];
            v("", b);
            c_[i] = b;
        } else {
            // Dispatches again on the element type: for a vector of int vectors, the outer element
            // reaches List and its elements reach Int.
            v("", c_[i]);
        }
    }

private:
    C& c_;
};

template <class T>
const char* AssetClassName() {
    // A Template field asks for "Template", a plain Asset field for "Asset". A class that inherits
    // kAssetClass without redefining it reports its base's name.
    if constexpr (requires { T::kAssetClass; }) return T::kAssetClass;
    else return "Asset";
}

}  // namespace detail

template <class T>
void FieldVisitor::operator()(const char* name, T& value) {
    // The types must match exactly: a double or an unsigned field is not converted but rejected at
    // compile time.
    if constexpr (std::is_same_v<T, int>) Int(name, value);
    else if constexpr (std::is_same_v<T, float>) Float(name, value);
    else if constexpr (std::is_same_v<T, bool>) Bool(name, value);
    else if constexpr (std::is_same_v<T, std::string>) String(name, value);
    else if constexpr (std::is_same_v<T, Vec2>) Vector2(name, value);
    else if constexpr (std::is_same_v<T, Vec3>) Vector3(name, value);
    else if constexpr (std::is_same_v<T, Vec4>) Vector4(name, value);
    else if constexpr (std::is_same_v<T, Color>) ColorValue(name, value);
    else if constexpr (detail::NamedEnum<T>) {
        // The int is cast back whether or not the visitor wrote it. With a value of 2, a visitor
        // that sets v to 3 leaves the field at 3, and one that only reads leaves it at 2.
        int v = static_cast<int>(value);
        Enum(name, v, EnumNames<T>::Entries());
        value = static_cast<T>(v);
    } else if constexpr (detail::IsRef<T>::value) {
        // Dereferencing Raw() gives a reference to the target; stripping that gives the T that the
        // slot is built for.
        detail::RefSlotFor<typename std::remove_cvref_t<decltype(*value.Raw())>> slot(value);
        Reference(name, slot);
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Asset, std::remove_cv_t<std::remove_pointer_t<T>>>) {
        using A = std::remove_pointer_t<T>;
        // For a const Template* field, A is const Template: the slot needs the const to bind to
        // the pointer, while the class name is looked up without it.
        detail::AssetSlotFor<A> slot(value);
        AssetReference(name, slot, detail::AssetClassName<std::remove_cv_t<A>>());
    } else if constexpr (detail::IsVector<T>::value || detail::IsArray<T>::value) {
        detail::ListFor<T> list(value);
        List(name, list);
    } else if constexpr (detail::HasFields<T>) {
        detail::StructFor<T> s(value);
        Struct(name, s);
    } else {
        // The condition depends on T, so it fails only when this branch is instantiated, not when
        // the template is parsed.
        static_assert(sizeof(T) == 0, "unsupported field type");
    }
}

}  // namespace platform
