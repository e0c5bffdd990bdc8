// SPDX-License-Identifier: MIT
// Java native methods of class ext.libSorvane: turn Java arguments into the arguments of Sorvane's exports.
//
// Every method is a stateless dispatcher: buffer triples (Object buffer, int byteOffset, boolean isDirect)
// become pointers into a primitive array (held in critical access for the duration of the export) or into
// a direct NIO buffer, Strings become modified-UTF-8 texts, Java long ids are cut to their low 32 bits.
// Before anything is handed to the library, every buffer is checked against what the export will read or
// write (element type, offset, alignment, element count, NUL terminator of byte texts): a Java caller
// cannot make the library write outside its buffer. A failed check throws IllegalArgumentException (or
// NullPointerException for a missing buffer the export needs) and the export is not called. Failures of
// the library itself are the export's result code, returned unchanged.

#include "Sorvane.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jni.h>

namespace {

// Element kinds a buffer argument can have. Each export buffer is registered with one of them, and
// NativeCall::Check turns the kind into a byte size through ElementSize and, for a heap array,
// into the class the Java object must have through ArrayClassName. A new kind needs a case in all
// three switch helpers below, since their fallbacks treat an unmatched value as a byte.
enum class Element { Int, Double, Byte };

// Check divides by this size when it tests alignment and offsets, so the result must not be 0; the
// fallback after the switch is 1 for that reason. Int gives 4 bytes and Double 8.
size_t ElementSize(Element e)
{
    switch (e) {
    case Element::Int:
        return sizeof(jint);
    case Element::Double:
        return sizeof(jdouble);
    case Element::Byte:
        return 1;
    }
    return 1;
}

// The strings are JNI type descriptors, the form FindClass expects for array classes: "[D" is
// double[]. A readable name for messages comes from ElementName instead.
const char* ArrayClassName(Element e)
{
    switch (e) {
    case Element::Int:
        return "[I";
    case Element::Double:
        return "[D";
    case Element::Byte:
        return "[B";
    }
    return "[B";
}

// Used for the text of an exception only; Check builds "is not a double[] array" from it.
const char* ElementName(Element e)
{
    switch (e) {
    case Element::Int:
        return "int";
    case Element::Double:
        return "double";
    case Element::Byte:
        return "byte";
    }
    return "byte";
}

// Masking happens on the unsigned value, so negative ids survive: -1 becomes 0xffffffff and then
// -1 again. Bits above the low 32 are dropped without an error, so 0x100000005 reaches the library
// as 5, the same id as a plain 5.
int32_t LowBits(jlong value)
{
    // The library's ids are 32-bit: only the low 32 bits of the Java long reach it.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xffffffffu));
}

// The arguments of one native call: buffers and texts, acquired together and released in argument order
// when the call object goes out of scope.
class NativeCall {
public:
    // Upper bound for the buffers and texts of one call, asserted in Buffer and Text. The largest
    // users in this file register twelve outputs; a method that needs more than fourteen arguments
    // of this sort has to raise it.
    static constexpr int kMaxSlots = 14;

    // The method name is kept as a pointer, not copied, and is read when an exception message is
    // built. It must outlive the object; the callers pass string literals.
    NativeCall(JNIEnv* env, const char* method)
        : m_env(env)
        , m_method(method)
    {
    }
    // In the native methods the export's result is evaluated inside the return statement, before
    // this destructor runs. Array contents therefore go back to Java after the export has finished
    // writing and before Java sees the result.
    ~NativeCall() { Release(); }
    // A copy would hold the same array and string pointers and release them a second time, so the
    // object can be neither copied nor assigned.
    NativeCall(const NativeCall&) = delete;
    NativeCall& operator=(const NativeCall&) = delete;

    // A buffer the export reads or writes `elements` values of (0: the export does not touch it).
    // text: a byte buffer that must hold a NUL-terminated text.
    int Buffer(const char* name, jobject buffer, jint byteOffset, jboolean isDirect, Element type,
        int64_t elements, bool text = false)
    {
        assert(m_count < kMaxSlots);
        const int slot = m_count++;
        Slot& s = m_slots[static_cast<size_t>(slot)];
        s = Slot {};
        s.name = name;
        s.buffer = buffer;
        s.byteOffset = byteOffset;
        s.isDirect = isDirect == JNI_TRUE;
        s.type = type;
        // A negative count from Java becomes 0, so a count of -3 demands no room and even permits
        // a null buffer. Only the size check sees the clamped number; the export still gets the
        // caller's own count.
        s.elements = elements < 0 ? 0 : elements;
        s.text = text;
        // The slot index is the handle for Pointer, PeekInt and SetElements. Nothing is checked at
        // registration, so exceptions come from Acquire or PeekInt.
        return slot;
    }

    // A String argument; a null String is handed on as a null text.
    int Text(jstring value, const char* oomMessage)
    {
        assert(m_count < kMaxSlots);
        const int slot = m_count++;
        Slot& s = m_slots[static_cast<size_t>(slot)];
        s = Slot {};
        s.isString = true;
        s.string = value;
        s.oomMessage = oomMessage;
        return slot;
    }

    // The first int of an int buffer, read before the call (for a count that sizes another buffer).
    // False with a pending Java exception when the buffer cannot give it.
    bool PeekInt(int slot, jint* value)
    {
        Slot& s = m_slots[static_cast<size_t>(slot)];
        // The buffer must pass the full check first, because the read below relies on the offset
        // lying inside the buffer and being a multiple of four. The outcome is remembered in the
        // slot, so Acquire does not repeat the work.
        if (!Check(s)) {
            return false;
        }
        // Reached only for a slot registered with zero elements; with one element or more, Check
        // has already thrown for a null buffer.
        if (s.buffer == nullptr) {
            *value = 0;
            return true;
        }
        if (s.isDirect) {
            std::memcpy(value, static_cast<char*>(s.direct) + s.byteOffset, sizeof(jint));
        } else {
            // The array is not in critical access yet, so one element is copied out through JNI.
            // This function takes an element index, not a byte offset: offset 8 reads element 2.
            // The cast to jsize keeps the division signed.
            m_env->GetIntArrayRegion(
                static_cast<jintArray>(s.buffer), s.byteOffset / jsize(sizeof(jint)), 1, value);
            if (m_env->ExceptionCheck()) {
                return false;
            }
        }
        return true;
    }

    // Resizes what the export will touch of a buffer registered earlier.
    void SetElements(int slot, int64_t elements)
    {
        Slot& s = m_slots[static_cast<size_t>(slot)];
        s.elements = elements < 0 ? 0 : elements;
        // The earlier check was made for the old size, so it no longer counts. Without this reset
        // Acquire would skip the slot and the export could get a buffer smaller than it needs.
        s.checked = false;
    }

    // Checks every argument, takes the texts, then the array elements in critical access.
    // False: a Java exception is pending and the export must not be called.
    bool Acquire()
    {
        // All checks run before any text or array is taken, because they call JNI functions that
        // are forbidden during critical access. Nothing is held at this point, so a failure can
        // return without a release. The first failing slot in registration order decides the
        // exception, and later slots are left alone while it is pending.
        for (int i = 0; i < m_count; ++i) {
            Slot& s = m_slots[static_cast<size_t>(i)];
            if (!s.isString && !Check(s)) {
                return false;
            }
        }
        // Texts first: no other JNI function may be called while array elements are held critically.
        for (int i = 0; i < m_count; ++i) {
            Slot& s = m_slots[static_cast<size_t>(i)];
            if (!s.isString || s.string == nullptr) {
                continue;
            }
            // The characters are in modified UTF-8 and belong to the JVM until Release hands them
            // back. A null String is skipped above, its chars stay null, and the export gets a
            // null pointer.
            s.chars = m_env->GetStringUTFChars(s.string, nullptr);
            if (s.chars == nullptr) {
                // A failed conversion leaves its own exception pending, and FindClass must not be
                // called in that state. It is cleared and replaced by an OutOfMemoryError that
                // carries the message given to Text.
                m_env->ExceptionClear();
                Release();
                Throw("java/lang/OutOfMemoryError", s.oomMessage);
                return false;
            }
        }
        for (int i = 0; i < m_count; ++i) {
            Slot& s = m_slots[static_cast<size_t>(i)];
            if (s.isString || s.buffer == nullptr || s.isDirect) {
                continue;
            }
            s.critical = m_env->GetPrimitiveArrayCritical(static_cast<jarray>(s.buffer), nullptr);
            if (s.critical == nullptr) {
                // Arrays taken in earlier rounds are still in critical access, where even
                // ExceptionCheck is not allowed. They have to be released first; only then can the
                // code see whether the JVM has raised an exception itself or one must be thrown
                // here.
                Release();
                if (!m_env->ExceptionCheck()) {
                    Throw("java/lang/OutOfMemoryError", "no access to the elements of a Java array");
                }
                return false;
            }
        }
        // Byte texts must end inside their buffer (scanned without any JNI call).
        for (int i = 0; i < m_count; ++i) {
            Slot& s = m_slots[static_cast<size_t>(i)];
            if (s.isString || !s.text || s.buffer == nullptr) {
                continue;
            }
            // The search starts at the byte offset and stops at the end of the buffer. In a
            // byte[10] with offset 4, the zero byte has to be among the last six bytes; a zero
            // before the offset does not count.
            const char* begin = static_cast<const char*>(Base(s)) + s.byteOffset;
            if (std::memchr(begin, 0, static_cast<size_t>(s.byteLength - s.byteOffset)) == nullptr) {
                // Releasing comes before throwing, because building the exception uses JNI calls.
                // The slot keeps its name after the release, so the message can still mention it.
                Release();
                ThrowArgument(s, "holds no NUL-terminated text");
                return false;
            }
        }
        return true;
    }

    // Meaningful only after Acquire has returned true, since an array has no address before that.
    // The offset counts bytes, so it is added to a char pointer before the cast: offset 16 on a
    // double buffer gives the address of its third value. A null buffer gives a null pointer,
    // whatever its offset.
    template <class T> T* Pointer(int slot)
    {
        const Slot& s = m_slots[static_cast<size_t>(slot)];
        if (s.buffer == nullptr) {
            return nullptr;
        }
        return reinterpret_cast<T*>(static_cast<char*>(Base(s)) + s.byteOffset);
    }

    // Null when the Java String was null. The pointer is valid only until Release.
    const char* Chars(int slot) const { return m_slots[static_cast<size_t>(slot)].chars; }

    // Arrays back to Java (mode 0 copies the contents back and ends the critical access), then the texts.
    void Release()
    {
        // Critical arrays must go first, because ReleaseStringUTFChars is itself a JNI call that
        // may not run while an array is held. Each pointer is set to null once it is given back,
        // so the destructor finds nothing left to do after Acquire has already released on a
        // failure.
        for (int i = 0; i < m_count; ++i) {
            Slot& s = m_slots[static_cast<size_t>(i)];
            if (s.critical != nullptr) {
                m_env->ReleasePrimitiveArrayCritical(static_cast<jarray>(s.buffer), s.critical, 0);
                s.critical = nullptr;
            }
        }
        for (int i = 0; i < m_count; ++i) {
            Slot& s = m_slots[static_cast<size_t>(i)];
            if (s.chars != nullptr) {
                m_env->ReleaseStringUTFChars(s.string, s.chars);
                s.chars = nullptr;
            }
        }
    }

private:
    // State of one argument. Buffer or Text fills in what the caller passed, Check adds
    // byteLength, direct and checked, and Acquire adds chars and critical. Non-null chars or
    // critical mean that something is still held and must be given back, which is what Release
    // goes by.
    struct Slot {
        const char* name = "";
        bool isString = false;
        jstring string = nullptr;
        const char* oomMessage = "";
        const char* chars = nullptr;
        jobject buffer = nullptr;
        jint byteOffset = 0;
        bool isDirect = false;
        Element type = Element::Byte;
        // Counted in values, not bytes. For a byte text the size check ignores it and the
        // terminator search takes its place; there it only decides whether a null buffer is an
        // error.
        int64_t elements = 0;
        bool text = false;
        bool checked = false;
        int64_t byteLength = 0; // bytes of the array or direct buffer
        void* direct = nullptr; // address of a direct buffer
        void* critical = nullptr;
    };

    // Start of the buffer without the byte offset, which the callers add. For a direct buffer it
    // is set from Check onwards, for an array only while critical access lasts.
    void* Base(const Slot& s) const { return s.isDirect ? s.direct : s.critical; }

    // Must not be called during critical access or with an exception pending. If the class cannot
    // be found, the exception raised by FindClass stays pending, so Java still sees a failure.
    void Throw(const char* className, const char* message)
    {
        jclass c = m_env->FindClass(className);
        if (c != nullptr) {
            m_env->ThrowNew(c, message);
            m_env->DeleteLocalRef(c);
        }
    }

    void ThrowArgument(const Slot& s, const char* problem)
    {
        // Message: libSorvane.<method>: buffer "<name>" <problem>
        std::array<char, 256> text {};
        // A result looks like: libSorvane.getValue1: buffer "value" has a negative byte offset.
        // Text beyond 255 characters is cut off by snprintf, which keeps the end terminated.
        std::snprintf(text.data(), text.size(), "libSorvane.%s: buffer \"%s\" %s", m_method, s.name, problem);
        Throw("java/lang/IllegalArgumentException", text.data());
    }

    // The object must not be null, as JNI's IsInstanceOf answers true for a null reference; Check
    // deals with null buffers beforehand. A class that cannot be loaded counts as no match, and
    // its exception is cleared so that further JNI calls are allowed.
    bool IsInstance(jobject object, const char* className)
    {
        jclass c = m_env->FindClass(className);
        if (c == nullptr) {
            m_env->ExceptionClear();
            return false;
        }
        const bool is = m_env->IsInstanceOf(object, c) == JNI_TRUE;
        m_env->DeleteLocalRef(c);
        return is;
    }

    // Bytes per element of a direct NIO buffer (its capacity is counted in its own elements).
    int DirectElementSize(jobject buffer)
    {
        struct Kind {
            const char* className;
            int size;
        };
        static constexpr Kind kKinds[] = { { "java/nio/ByteBuffer", 1 }, { "java/nio/IntBuffer", 4 },
            { "java/nio/DoubleBuffer", 8 }, { "java/nio/LongBuffer", 8 }, { "java/nio/FloatBuffer", 4 },
            { "java/nio/ShortBuffer", 2 }, { "java/nio/CharBuffer", 2 } };
        // Subclasses match too, so a MappedByteBuffer is found as a ByteBuffer. The result 0 means
        // none of these types, which Check rejects.
        for (const Kind& k : kKinds) {
            if (IsInstance(buffer, k.className)) {
                return k.size;
            }
        }
        return 0;
    }

    // Validates one buffer slot and stores its size and, for a direct buffer, its address. False
    // means that a Java exception is pending. It uses JNI calls, so it has to run before Acquire
    // takes the first array.
    bool Check(Slot& s)
    {
        if (s.checked) {
            return true;
        }
        const int64_t size = static_cast<int64_t>(ElementSize(s.type));
        if (s.buffer == nullptr) {
            // A null buffer is handed on as a null pointer only where the export does not touch it; a null
            // file name is handed on like a null String (the exports answer it as an unknown file).
            if (s.elements > 0) {
                std::array<char, 256> text {};
                std::snprintf(
                    text.data(), text.size(), "libSorvane.%s: buffer \"%s\" is null", m_method, s.name);
                Throw("java/lang/NullPointerException", text.data());
                return false;
            }
            s.checked = true;
            return true;
        }
        if (s.byteOffset < 0) {
            ThrowArgument(s, "has a negative byte offset");
            return false;
        }
        if (s.isDirect) {
            s.direct = m_env->GetDirectBufferAddress(s.buffer);
            const jlong capacity = m_env->GetDirectBufferCapacity(s.buffer);
            const int perElement = DirectElementSize(s.buffer);
            if (s.direct == nullptr || capacity < 0 || perElement == 0) {
                ThrowArgument(s, "is not a direct NIO buffer");
                return false;
            }
            // Capacity is converted to bytes so that both kinds of buffer share the size test
            // below: a DoubleBuffer with capacity 4 has 32 bytes. The buffer's own type matters
            // only for this factor; a ByteBuffer of 32 bytes can serve for four doubles as well.
            s.byteLength = capacity * perElement;
            const uintptr_t address
                = reinterpret_cast<uintptr_t>(s.direct) + static_cast<uintptr_t>(s.byteOffset);
            // The final address is tested, not just the offset, because a direct buffer may be a
            // slice that starts at an odd address. The export accesses it through a typed pointer
            // and needs natural alignment.
            if (address % static_cast<uintptr_t>(size) != 0) {
                ThrowArgument(s, "is not aligned for its element type at that offset");
                return false;
            }
        } else {
            // The array type must match what the export expects, so an int[] given for a double
            // argument is refused even if it has enough bytes. A direct buffer passed with the
            // flag false ends here as well.
            if (!IsInstance(s.buffer, ArrayClassName(s.type))) {
                std::array<char, 64> problem {};
                std::snprintf(problem.data(), problem.size(), "is not a %s[] array", ElementName(s.type));
                ThrowArgument(s, problem.data());
                return false;
            }
            s.byteLength = static_cast<int64_t>(m_env->GetArrayLength(static_cast<jarray>(s.buffer))) * size;
            // Java arrays start aligned for their own element type, so testing the offset is
            // enough here. Offset 12 is accepted for an int[] but refused for a double[], as 12 %
            // 8 is 4.
            if (s.byteOffset % size != 0) {
                ThrowArgument(s, "has a byte offset that is not a multiple of its element size");
                return false;
            }
        }
        // A text needs at least one byte, for its terminator; Acquire looks for that terminator
        // later. Otherwise the product is formed in 64 bits, so a large count from Java cannot
        // wrap around. For a double[3] with offset 8, 16 bytes remain: two values fit, three need
        // 24 and are refused.
        const int64_t needed = s.text ? 1 : s.elements * size;
        if (s.byteOffset > s.byteLength || needed > s.byteLength - s.byteOffset) {
            ThrowArgument(s, "is too small for what the call reads or writes");
            return false;
        }
        s.checked = true;
        return true;
    }

    JNIEnv* m_env;
    const char* m_method;
    std::array<Slot, kMaxSlots> m_slots {};
    int m_count = 0;
};

// A text the library returned, as a Java String (null for a null text).
jstring NewString(JNIEnv* env, const char* text)
{
    return text == nullptr ? nullptr : env->NewStringUTF(text);
}

constexpr int kParamInfoIds = 36; // room getParamInfo writes
// The calls to getParamInfo and getParamInfoDerivated pass no size for the id array. These two
// constants are therefore the only bound on it and must grow with what the exports write. With 36
// ids of 4 bytes, the caller has to provide 144 bytes after the offset.
constexpr int kDerivedParamInfoIds = 7; // most ids getParamInfoDerivated writes

} // namespace

// Declares the three parameters of one buffer by token pasting: vjd yields vjd, vjdOffset and
// vjdDirect. They correspond to the Object, int, boolean triple in the Java signature.
#define SORVANE_BUF(name) jobject name, jint name##Offset, jboolean name##Direct
// Expands to the first four arguments of NativeCall::Buffer. The parameter's own name becomes the
// buffer name in exception messages, so renaming a parameter changes the message.
#define SORVANE_BUF_ARGS(name) #name, name, name##Offset, name##Direct

extern "C" {

// The JVM finds the function by its symbol, where the part after the double underscore encodes the
// Java parameter types. Changing a parameter means changing the symbol and the Java declaration
// together. The 0 returned after a failed Acquire is not seen by Java, because the pending
// exception is raised instead.
JNIEXPORT jint JNICALL Java_ext_libSorvane_DateToVJD1__IIIDILjava_lang_Object_2IZ(
    JNIEnv* env, jclass, jint day, jint month, jint year, jdouble hour, jint flag, SORVANE_BUF(vjd))
{
    NativeCall call(env, "DateToVJD1");
    const int v = call.Buffer(SORVANE_BUF_ARGS(vjd), Element::Double, 1);
    if (!call.Acquire()) {
        return 0;
    }
    return DateToVJD(day, month, year, hour, flag, call.Pointer<double>(v));
}

// All four outputs are required. If one is null or too small, the export is not called and none of
// the others is changed.
JNIEXPORT jint JNICALL
Java_ext_libSorvane_VJDToDate1__DILjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ(
    JNIEnv* env, jclass, jdouble vjd, jint flag, SORVANE_BUF(day), SORVANE_BUF(month), SORVANE_BUF(year),
    SORVANE_BUF(hour))
{
    NativeCall call(env, "VJDToDate1");
    const int d = call.Buffer(SORVANE_BUF_ARGS(day), Element::Int, 1);
    const int m = call.Buffer(SORVANE_BUF_ARGS(month), Element::Int, 1);
    const int y = call.Buffer(SORVANE_BUF_ARGS(year), Element::Int, 1);
    const int h = call.Buffer(SORVANE_BUF_ARGS(hour), Element::Double, 1);
    if (!call.Acquire()) {
        return 0;
    }
    return VJDToDate(
        vjd, flag, call.Pointer<int>(d), call.Pointer<int>(m), call.Pointer<int>(y), call.Pointer<double>(h));
}

// The size demanded depends on the window: n = 10 with m = 3 needs ten values in both buffers,
// while n = 2 with m = 5 needs none, so null buffers pass the check.
JNIEXPORT void JNICALL Java_ext_libSorvane_average1__Ljava_lang_Object_2IZLjava_lang_Object_2IZII(
    JNIEnv* env, jclass, SORVANE_BUF(in), SORVANE_BUF(out), jint n, jint m)
{
    // The running mean reads and writes n values when the window fits (1 <= m <= n), else nothing.
    const int64_t touched = (m >= 1 && n >= m) ? n : 0;
    NativeCall call(env, "average1");
    const int i = call.Buffer(SORVANE_BUF_ARGS(in), Element::Double, touched);
    const int o = call.Buffer(SORVANE_BUF_ARGS(out), Element::Double, touched);
    if (!call.Acquire()) {
        return;
    }
    if (m < 1) {
        return; // a window below one value has no mean (and would divide by zero)
    }
    average(call.Pointer<const double>(i), call.Pointer<double>(o), n, m);
}

JNIEXPORT jint JNICALL Java_ext_libSorvane_finalizeClimate__(JNIEnv*, jclass)
{
    return finalizeClimate();
}

JNIEXPORT jint JNICALL Java_ext_libSorvane_finalizeClimateS__J(JNIEnv*, jclass, jlong id)
{
    return finalizeClimateS(LowBits(id));
}

JNIEXPORT jint JNICALL
Java_ext_libSorvane_getClimateData1__JLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ(
    JNIEnv* env, jclass, jlong id, SORVANE_BUF(pressure), SORVANE_BUF(temperature), SORVANE_BUF(relHumidity))
{
    NativeCall call(env, "getClimateData1");
    const int p = call.Buffer(SORVANE_BUF_ARGS(pressure), Element::Double, 1);
    const int t = call.Buffer(SORVANE_BUF_ARGS(temperature), Element::Double, 1);
    const int r = call.Buffer(SORVANE_BUF_ARGS(relHumidity), Element::Double, 1);
    if (!call.Acquire()) {
        return 0;
    }
    return getClimateData(
        LowBits(id), call.Pointer<double>(p), call.Pointer<double>(t), call.Pointer<double>(r));
}

// One count sizes both lists in different units: count 3 needs 12 bytes in which and 24 bytes in
// values. A count of 0 or less lets both be null.
JNIEXPORT jint JNICALL
Java_ext_libSorvane_getClimateDataExt1__JIDDDDILjava_lang_Object_2IZLjava_lang_Object_2IZ(JNIEnv* env, jclass,
    jlong id, jint kind, jdouble azimuth, jdouble inclination, jdouble r1, jdouble r2, jint count,
    SORVANE_BUF(which), SORVANE_BUF(values))
{
    NativeCall call(env, "getClimateDataExt1");
    const int w = call.Buffer(SORVANE_BUF_ARGS(which), Element::Int, count);
    const int v = call.Buffer(SORVANE_BUF_ARGS(values), Element::Double, count);
    if (!call.Acquire()) {
        return 0;
    }
    return getClimateDataExt(LowBits(id), kind, azimuth, inclination, r1, r2, count,
        call.Pointer<const int>(w), call.Pointer<double>(v));
}

// The last 1 of the Java name is not part of the export's name: this method leads to
// getClimateDataExt2, the one above to getClimateDataExt.
JNIEXPORT jint JNICALL
Java_ext_libSorvane_getClimateDataExt21__JIDDDDDDDDILjava_lang_Object_2IZLjava_lang_Object_2IZ(JNIEnv* env,
    jclass, jlong id, jint kind, jdouble azimuth, jdouble inclination, jdouble r1, jdouble r2,
    jdouble convective, jdouble radiative, jdouble windward, jdouble leeward, jint count, SORVANE_BUF(which),
    SORVANE_BUF(values))
{
    NativeCall call(env, "getClimateDataExt21");
    const int w = call.Buffer(SORVANE_BUF_ARGS(which), Element::Int, count);
    const int v = call.Buffer(SORVANE_BUF_ARGS(values), Element::Double, count);
    if (!call.Acquire()) {
        return 0;
    }
    return getClimateDataExt2(LowBits(id), kind, azimuth, inclination, r1, r2, convective, radiative,
        windward, leeward, count, call.Pointer<const int>(w), call.Pointer<double>(v));
}

// Registered with zero elements and as a text: a null file name is passed on as null, while any
// other buffer must contain a zero byte at or after its offset.
JNIEXPORT jint JNICALL Java_ext_libSorvane_getClimateType1__Ljava_lang_Object_2IZ(
    JNIEnv* env, jclass, SORVANE_BUF(fileName))
{
    NativeCall call(env, "getClimateType1");
    const int f = call.Buffer(SORVANE_BUF_ARGS(fileName), Element::Byte, 0, true);
    if (!call.Acquire()) {
        return 0;
    }
    return getClimateType(call.Pointer<const char>(f));
}

JNIEXPORT jint JNICALL Java_ext_libSorvane_getFaultyLineNumber__J(JNIEnv*, jclass, jlong id)
{
    return getFaultyLineNumber(LowBits(id));
}

JNIEXPORT jstring JNICALL Java_ext_libSorvane_getFileNameJ__J(JNIEnv* env, jclass, jlong id)
{
    return NewString(env, getFileNameJ(LowBits(id)));
}

JNIEXPORT jdouble JNICALL Java_ext_libSorvane_getHL__DIDD(
    JNIEnv*, jclass, jdouble rate, jint construction, jdouble airChangeRate, jdouble volume)
{
    return getHL(rate, construction, airChangeRate, volume);
}

JNIEXPORT jint JNICALL
Java_ext_libSorvane_getInfoToParam1__Ljava_lang_Object_2IZILjava_lang_Object_2IZLjava_lang_Object_2IZ(
    JNIEnv* env, jclass, SORVANE_BUF(fileName), jint paramId, SORVANE_BUF(count), SORVANE_BUF(values))
{
    NativeCall call(env, "getInfoToParam1");
    const int f = call.Buffer(SORVANE_BUF_ARGS(fileName), Element::Byte, 0, true);
    const int c = call.Buffer(SORVANE_BUF_ARGS(count), Element::Int, 1);
    // The export writes at most *count depths: the caller's count sizes the values buffer.
    const int v = call.Buffer(SORVANE_BUF_ARGS(values), Element::Double, 0);
    jint room = 0;
    // The order matters: the count has to be read while JNI calls are still allowed, then the
    // values slot is resized, and only then may Acquire run. A count of 5 makes values need 40
    // bytes; a negative count makes it need none.
    if (!call.PeekInt(c, &room)) {
        return 0;
    }
    call.SetElements(v, room);
    if (!call.Acquire()) {
        return 0;
    }
    return getInfoToParam(
        call.Pointer<const char>(f), paramId, call.Pointer<int>(c), call.Pointer<double>(v));
}

JNIEXPORT jint JNICALL Java_ext_libSorvane_getLongitudeLatitude1__JLjava_lang_Object_2IZLjava_lang_Object_2IZ(
    JNIEnv* env, jclass, jlong id, SORVANE_BUF(longitude), SORVANE_BUF(latitude))
{
    NativeCall call(env, "getLongitudeLatitude1");
    const int lo = call.Buffer(SORVANE_BUF_ARGS(longitude), Element::Double, 1);
    const int la = call.Buffer(SORVANE_BUF_ARGS(latitude), Element::Double, 1);
    if (!call.Acquire()) {
        return 0;
    }
    return getLongitudeLatitude(LowBits(id), call.Pointer<double>(lo), call.Pointer<double>(la));
}

JNIEXPORT jdouble JNICALL Java_ext_libSorvane_getMGR__IIID(
    JNIEnv*, jclass, jint given, jint bedrooms, jint extra, jdouble value)
{
    return getMGR(given, bedrooms, extra, value);
}

JNIEXPORT jint JNICALL Java_ext_libSorvane_getNumberOfTimeStepsS1__JLjava_lang_Object_2IZ(
    JNIEnv* env, jclass, jlong id, SORVANE_BUF(n))
{
    NativeCall call(env, "getNumberOfTimeStepsS1");
    const int s = call.Buffer(SORVANE_BUF_ARGS(n), Element::Int, 1);
    if (!call.Acquire()) {
        return 0;
    }
    return getNumberOfTimeStepsS(LowBits(id), call.Pointer<int>(s));
}

// The order of the twelve outputs is repeated in the name table, the arrays and the pointer list
// below, and must agree in all of them. Since every output is a double, a swap would compile
// without complaint. Position i corresponds to quantity i + 3 in SorvaneSurfaceQuantity:
// drivingRain is at index 6 and has number 9.
#define SORVANE_12_OUT_PARAMS                                                                                \
    SORVANE_BUF(direct), SORVANE_BUF(diffuse), SORVANE_BUF(reflected), SORVANE_BUF(counterRadiation),        \
        SORVANE_BUF(emission), SORVANE_BUF(reflectedCounterRadiation), SORVANE_BUF(drivingRain),             \
        SORVANE_BUF(heatTransfer), SORVANE_BUF(cosIncidence), SORVANE_BUF(windFactor),                       \
        SORVANE_BUF(tanSunHeight), SORVANE_BUF(tanAzimuthDifference)

namespace {
    struct TwelveOutputs {
        std::array<int, 12> slot {};
    };

    // Registers each output as one required double, so a null among them raises
    // NullPointerException and the export is not called. The names are listed by hand because the
    // buffers arrive as arrays, without the macro that supplies a name.
    TwelveOutputs RegisterTwelve(NativeCall& call, jobject b[12], const jint off[12], const jboolean dir[12])
    {
        static constexpr const char* kNames[12] = { "direct", "diffuse", "reflected", "counterRadiation",
            "emission", "reflectedCounterRadiation", "drivingRain", "heatTransfer", "cosIncidence",
            "windFactor", "tanSunHeight", "tanAzimuthDifference" };
        TwelveOutputs t;
        for (size_t i = 0; i < 12; ++i) {
            t.slot[i] = call.Buffer(kNames[i], b[i], off[i], dir[i], Element::Double, 1);
        }
        return t;
    }
} // namespace

// Gathers the parameters into three parallel arrays for RegisterTwelve. It declares local
// variables, so it can be used once per scope; the closing semicolon comes from the place of use.
#define SORVANE_12_ARRAYS                                                                                    \
    jobject b[12] = { direct, diffuse, reflected, counterRadiation, emission, reflectedCounterRadiation,     \
        drivingRain, heatTransfer, cosIncidence, windFactor, tanSunHeight, tanAzimuthDifference };           \
    const jint off[12] = { directOffset, diffuseOffset, reflectedOffset, counterRadiationOffset,             \
        emissionOffset, reflectedCounterRadiationOffset, drivingRainOffset, heatTransferOffset,              \
        cosIncidenceOffset, windFactorOffset, tanSunHeightOffset, tanAzimuthDifferenceOffset };              \
    const jboolean dir[12] = { directDirect, diffuseDirect, reflectedDirect, counterRadiationDirect,         \
        emissionDirect, reflectedCounterRadiationDirect, drivingRainDirect, heatTransferDirect,              \
        cosIncidenceDirect, windFactorDirect, tanSunHeightDirect, tanAzimuthDifferenceDirect }

// Expects a NativeCall named call in the surrounding scope and may be used only after its Acquire
// has succeeded, because array addresses do not exist earlier.
#define SORVANE_12_POINTERS(t)                                                                               \
    call.Pointer<double>(t.slot[0]), call.Pointer<double>(t.slot[1]), call.Pointer<double>(t.slot[2]),       \
        call.Pointer<double>(t.slot[3]), call.Pointer<double>(t.slot[4]), call.Pointer<double>(t.slot[5]),   \
        call.Pointer<double>(t.slot[6]), call.Pointer<double>(t.slot[7]), call.Pointer<double>(t.slot[8]),   \
        call.Pointer<double>(t.slot[9]), call.Pointer<double>(t.slot[10]), call.Pointer<double>(t.slot[11])

JNIEXPORT jint JNICALL
Java_ext_libSorvane_getOrientedClimateData1__JIDDDDLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ(
    JNIEnv* env, jclass, jlong id, jint kind, jdouble azimuth, jdouble inclination, jdouble r1, jdouble r2,
    SORVANE_12_OUT_PARAMS)
{
    NativeCall call(env, "getOrientedClimateData1");
    SORVANE_12_ARRAYS;
    const TwelveOutputs t = RegisterTwelve(call, b, off, dir);
    if (!call.Acquire()) {
        return 0;
    }
    return getOrientedClimateData(LowBits(id), kind, azimuth, inclination, r1, r2, SORVANE_12_POINTERS(t));
}

// Differs from getOrientedClimateData1 by the four doubles between r2 and the outputs, which are
// passed on unchecked in the order convective, radiative, windward, leeward.
JNIEXPORT jint JNICALL
Java_ext_libSorvane_getOrientedClimateData21__JIDDDDDDDDLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZLjava_lang_Object_2IZ(
    JNIEnv* env, jclass, jlong id, jint kind, jdouble azimuth, jdouble inclination, jdouble r1, jdouble r2,
    jdouble convective, jdouble radiative, jdouble windward, jdouble leeward, SORVANE_12_OUT_PARAMS)
{
    NativeCall call(env, "getOrientedClimateData21");
    SORVANE_12_ARRAYS;
    const TwelveOutputs t = RegisterTwelve(call, b, off, dir);
    if (!call.Acquire()) {
        return 0;
    }
    return getOrientedClimateData2(LowBits(id), kind, azimuth, inclination, r1, r2, convective, radiative,
        windward, leeward, SORVANE_12_POINTERS(t));
}

JNIEXPORT void JNICALL
Java_ext_libSorvane_getParamInfo1__Ljava_lang_String_2Ljava_lang_Object_2IZLjava_lang_Object_2IZ(
    JNIEnv* env, jclass, jstring fname, SORVANE_BUF(count), SORVANE_BUF(ids))
{
    NativeCall call(env, "getParamInfo1");
    const int c = call.Buffer(SORVANE_BUF_ARGS(count), Element::Int, 1);
    const int i = call.Buffer(SORVANE_BUF_ARGS(ids), Element::Int, kParamInfoIds);
    // The text is registered last although the export takes it first. The order of slots affects
    // only checking and release, as each argument is fetched by its slot index.
    const int f = call.Text(
        fname, "Failed to get UTF-8 chars for argument \"fname\" in native dispatcher for \"getParamInfo\"");
    if (!call.Acquire()) {
        return;
    }
    getParamInfo(call.Chars(f), call.Pointer<int>(c), call.Pointer<int>(i));
}

JNIEXPORT void JNICALL
Java_ext_libSorvane_getParamInfoDerivated1__ILjava_lang_Object_2IZLjava_lang_Object_2IZ(
    JNIEnv* env, jclass, jint type, SORVANE_BUF(count), SORVANE_BUF(ids))
{
    NativeCall call(env, "getParamInfoDerivated1");
    const int c = call.Buffer(SORVANE_BUF_ARGS(count), Element::Int, 1);
    const int i = call.Buffer(SORVANE_BUF_ARGS(ids), Element::Int, kDerivedParamInfoIds);
    if (!call.Acquire()) {
        return;
    }
    getParamInfoDerivated(type, call.Pointer<int>(c), call.Pointer<int>(i));
}

JNIEXPORT jstring JNICALL Java_ext_libSorvane_getStationNameJ__J(JNIEnv* env, jclass, jlong id)
{
    return NewString(env, getStationNameJ(LowBits(id)));
}

JNIEXPORT jint JNICALL Java_ext_libSorvane_getSunAngles1__JLjava_lang_Object_2IZLjava_lang_Object_2IZ(
    JNIEnv* env, jclass, jlong id, SORVANE_BUF(height), SORVANE_BUF(azimuth))
{
    NativeCall call(env, "getSunAngles1");
    const int h = call.Buffer(SORVANE_BUF_ARGS(height), Element::Double, 1);
    const int a = call.Buffer(SORVANE_BUF_ARGS(azimuth), Element::Double, 1);
    if (!call.Acquire()) {
        return 0;
    }
    return getSunAngles(LowBits(id), call.Pointer<double>(h), call.Pointer<double>(a));
}

JNIEXPORT jint JNICALL Java_ext_libSorvane_getValue1__JILjava_lang_Object_2IZ(
    JNIEnv* env, jclass, jlong id, jint which, SORVANE_BUF(value))
{
    NativeCall call(env, "getValue1");
    const int v = call.Buffer(SORVANE_BUF_ARGS(value), Element::Double, 1);
    if (!call.Acquire()) {
        return 0;
    }
    return getValue(LowBits(id), which, call.Pointer<double>(v));
}

// Here count comes last, in Java as in the export, unlike in getClimateDataExt1. It sizes both
// lists.
JNIEXPORT jint JNICALL Java_ext_libSorvane_getValueExt1__JLjava_lang_Object_2IZLjava_lang_Object_2IZI(
    JNIEnv* env, jclass, jlong id, SORVANE_BUF(which), SORVANE_BUF(values), jint count)
{
    NativeCall call(env, "getValueExt1");
    const int w = call.Buffer(SORVANE_BUF_ARGS(which), Element::Int, count);
    const int v = call.Buffer(SORVANE_BUF_ARGS(values), Element::Double, count);
    if (!call.Acquire()) {
        return 0;
    }
    return getValueExt(LowBits(id), call.Pointer<const int>(w), call.Pointer<double>(v), count);
}

JNIEXPORT jint JNICALL Java_ext_libSorvane_nextTimeStep__DI(JNIEnv*, jclass, jdouble dtHours, jint flag)
{
    return nextTimeStep(dtHours, flag);
}

JNIEXPORT jint JNICALL Java_ext_libSorvane_nextTimeStepS__JDI(
    JNIEnv*, jclass, jlong id, jdouble dtHours, jint flag)
{
    return nextTimeStepS(LowBits(id), dtHours, flag);
}

// The seconds argument is no id but is narrowed in the same way: values in the signed 32-bit range
// arrive unchanged, while 4294967301 arrives as 5.
JNIEXPORT jdouble JNICALL Java_ext_libSorvane_printCDate__DJ(JNIEnv*, jclass, jdouble dateTime, jlong seconds)
{
    return printCDate(dateTime, LowBits(seconds));
}

JNIEXPORT jint JNICALL
Java_ext_libSorvane_setClimateDerivated1__Ljava_lang_Object_2IZJIILjava_lang_Object_2IZ(
    JNIEnv* env, jclass, SORVANE_BUF(id), jlong parentId, jint type, jint nParams, SORVANE_BUF(params))
{
    NativeCall call(env, "setClimateDerivated1");
    const int i = call.Buffer(SORVANE_BUF_ARGS(id), Element::Int, 1);
    const int p = call.Buffer(SORVANE_BUF_ARGS(params), Element::Double, nParams);
    if (!call.Acquire()) {
        return 0;
    }
    // The id slot was checked as one Java int, so ClimateId has to remain a 32-bit type for this
    // pointer to fit the buffer. What the export stores there reaches Java when the call object is
    // destroyed.
    return setClimateDerivated(
        call.Pointer<ClimateId>(i), LowBits(parentId), type, nParams, call.Pointer<const double>(p));
}

// The text is registered between two buffers, yet Acquire still takes it before either array, so
// the ban on JNI calls during critical access is kept. With nParams of 0 or less, params may be
// null.
JNIEXPORT jint JNICALL
Java_ext_libSorvane_setClimateFile1__Ljava_lang_Object_2IZLjava_lang_String_2ILjava_lang_Object_2IZ(
    JNIEnv* env, jclass, SORVANE_BUF(id), jstring fname, jint nParams, SORVANE_BUF(params))
{
    NativeCall call(env, "setClimateFile1");
    const int i = call.Buffer(SORVANE_BUF_ARGS(id), Element::Int, 1);
    const int f = call.Text(fname,
        "Failed to get UTF-8 chars for argument \"fname\" in native dispatcher for \"setClimateFile\"");
    const int p = call.Buffer(SORVANE_BUF_ARGS(params), Element::Double, nParams);
    if (!call.Acquire()) {
        return 0;
    }
    return setClimateFile(call.Pointer<ClimateId>(i), call.Chars(f), nParams, call.Pointer<const double>(p));
}

JNIEXPORT jint JNICALL Java_ext_libSorvane_setDebug__I(JNIEnv*, jclass, jint level)
{
    return setDebug(level);
}

JNIEXPORT jint JNICALL Java_ext_libSorvane_setManualMonth__JI(JNIEnv*, jclass, jlong id, jint month)
{
    return setManualMonth(LowBits(id), month);
}

// The date goes year, month, day here, while DateToVJD1 takes day, month, year. All three are
// ints, so the compiler would not notice a mix-up.
JNIEXPORT jint JNICALL Java_ext_libSorvane_startCalc__IIID(
    JNIEnv*, jclass, jint year, jint month, jint day, jdouble hour)
{
    return startCalc(year, month, day, hour);
}

JNIEXPORT jint JNICALL Java_ext_libSorvane_startCalcS__JIIID(
    JNIEnv*, jclass, jlong id, jint year, jint month, jint day, jdouble hour)
{
    return startCalcS(LowBits(id), year, month, day, hour);
}

// With a text as its only argument, Acquire can fail here only when the characters cannot be
// obtained. A null String reaches the export as a null pointer.
JNIEXPORT jint JNICALL Java_ext_libSorvane_supports__Ljava_lang_String_2(JNIEnv* env, jclass, jstring fname)
{
    NativeCall call(env, "supports");
    const int f = call.Text(
        fname, "Failed to get UTF-8 chars for argument \"fname\" in native dispatcher for \"supports\"");
    if (!call.Acquire()) {
        return 0;
    }
    return supports(call.Chars(f));
}

} // extern "C"
