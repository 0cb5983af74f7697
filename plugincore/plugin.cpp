/*
 * Connects a list of control descriptors to host values, smoothing and a two-axis joystick.
 * finishControls turns the control list into a position-indexed pointer table, counts connectors
 * and smoothed controls, and resets both joystick axes. Every setter, getter and per-block step
 * reads that table, so finishControls must run first. setNormalized and setPlain bring host or
 * stored values into plain units and hand them to cook, which writes the bound variable or the
 * smoothing target through storeShared and calls controlChanged. prepare seeds the one-pole
 * smoothers at m_nSampleRate; after that, applySampleAccurateValues applies queued values and
 * advanceSmoothing steps the smoothers and the joystick axes, reporting the joystick mix through
 * joystickChanged.
 */
#include "plugin.h"

#include "sharedvalue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Double to int with saturation, so an out-of-range stored value cannot overflow.
int32_t saturateInt32(double value)
{
    // The limits are compared in double, where both are exact; cook rejects non-finite values
    // first, so no NaN reaches the cast.
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The upper literal rounds to 2^63 as a double, so >= catches every value too large for int64,
// while -2^63 itself is exact and still fits.
int64_t saturateInt64(double value)
{
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// One-pole smoother pole for a smoothing time at a sample rate, in single precision. A time or
// rate that is not positive gives no smoothing (pole 0) rather than an unstable pole.
float smoothingPole(int32_t sampleRate, float smoothMsec)
{
    // The pole follows from the smoothing time in samples: at 48000 Hz and 100 ms that is 4800
    // samples, giving a pole of exp(-2π/4800) ≈ 0.99869 and an input gain of about 0.00131. The
    // negated test also catches a NaN product.
    const float samples = static_cast<float>(sampleRate) * smoothMsec * 0.001f;
    if (!(samples > 0.0f))
        return 0.0f;
    return std::exp(-kTwoPi / samples);
}

// Smoother of a joystick axis: its stick value plays the bound variable.
void prepareAxis(CControlDescriptor& axis, int32_t sampleRate)
{
    // Sets state, last output and target all to the current stick value, so the smoother starts at
    // rest instead of sliding in from zero.
    const float a = smoothingPole(sampleRate, axis.m_fSmoothMsec);
    const float b = 1.0f - a;
    axis.m_fCoefA = a;
    axis.m_fCoefB = b;
    axis.m_dCoefA = a;
    axis.m_dCoefB = b;
    const float stick = loadShared(axis.m_fStickValue);
    axis.m_fState = stick;
    axis.m_fLast = stick;
    axis.m_dState = stick;
    axis.m_dLast = stick;
    storeShared(axis.m_fTarget, stick);
}

// Takes one step per call. While the output still moves it becomes the stick value; once a step
// leaves it unchanged, the stick value is set to the exact target. It never reports; the caller
// does.
void advanceAxis(CControlDescriptor& axis)
{
    const float target = loadShared(axis.m_fTarget);
    const float y = target * axis.m_fCoefB + axis.m_fState * axis.m_fCoefA;
    axis.m_fState = y;
    if (y != axis.m_fLast) {
        axis.m_fLast = y;
        storeShared(axis.m_fStickValue, y);
    } else {
        storeShared(axis.m_fStickValue, target);
    }
}

double limit(double value, double low, double high)
{
    return value < low ? low : (value > high ? high : value);
}

// Weight limited to 0..1; a NaN weight counts as 0.
double limitWeight(double value)
{
    if (value > 1.0)
        value = 1.0;
    if (!(value >= 0.0))
        value = 0.0;
    return value;
}

} // namespace

CPlugIn::CPlugIn()
{
    m_joystickX.m_szName = "MIDI JS X";
    m_joystickY.m_szName = "MIDI JS Y";
    // Copy the literal names into the descriptors' own buffers.
    m_joystickX = CControlDescriptor(m_joystickX);
    m_joystickY = CControlDescriptor(m_joystickY);
    // The controller numbers are set after the copy; finishControls later sets the same numbers
    // again along with the rest of the axis state.
    m_joystickX.m_uMidiController = 16;
    m_joystickY.m_uMidiController = 17;
}

CPlugIn::~CPlugIn()
{
    // Remove the entries from the last position to the first, then whatever is left.
    const int32_t count = m_controls.count();
    for (int32_t position = count - 1; position >= 0; --position) {
        const CControlDescriptor* entry = m_controls.at(position);
        if (entry != nullptr)
            m_controls.removeById(entry->m_uId);
    }
    m_controls.clear();
    // The table holds only pointers into m_controls, so this frees the pointer array and not the
    // descriptors.
    delete[] m_ppControlTable;
    m_ppControlTable = nullptr;
}

// Needs the table from finishControls and a set m_nSampleRate; with no table it does nothing and
// still returns true. Only smoothed float and double controls are seeded; smoothed int and uint
// controls are skipped.
bool CPlugIn::prepare()
{
    if (m_ppControlTable == nullptr)
        return true;

    for (int32_t position = 0; position < m_nControlCount; ++position) {
        CControlDescriptor* entry = m_ppControlTable[position];
        if (entry == nullptr || !entry->m_bSmooth)
            continue;
        float current = 0.0f;
        if (entry->m_uValueType == kValueFloat && entry->m_pFloat != nullptr)
            current = loadShared(*entry->m_pFloat);
        else if (entry->m_uValueType == kValueDouble && entry->m_pDouble != nullptr)
            current = static_cast<float>(loadShared(*entry->m_pDouble));
        else
            continue;
        const float a = smoothingPole(m_nSampleRate, entry->m_fSmoothMsec);
        const float b = 1.0f - a;
        entry->m_fCoefA = a;
        entry->m_fCoefB = b;
        entry->m_dCoefA = a;
        entry->m_dCoefB = b;
        // State, last output and target start at the variable's current value, so the smoother
        // begins at rest.
        entry->m_fState = current;
        entry->m_fLast = current;
        storeShared(entry->m_fTarget, current);
        // A double variable seeds its double state from the variable itself, keeping the precision
        // the float copy lost.
        if (entry->m_uValueType == kValueDouble) {
            const double value = loadShared(*entry->m_pDouble);
            entry->m_dState = value;
            entry->m_dLast = value;
        } else {
            entry->m_dState = current;
            entry->m_dLast = current;
        }
    }

    countSmoothedControls();
    if (m_joystickX.m_bSmooth)
        prepareAxis(m_joystickX, m_nSampleRate);
    if (m_joystickY.m_bSmooth)
        prepareAxis(m_joystickY, m_nSampleRate);
    return true;
}

// Default hooks: each ignores its arguments and reports success.
bool CPlugIn::processFrame(float*, float*, uint32_t, uint32_t) { return true; }
bool CPlugIn::controlChanged(uint32_t) { return true; }
bool CPlugIn::setUp() { return true; }
bool CPlugIn::joystickChanged(float, float, float, float, float, float) { return true; }
bool CPlugIn::processSamples(float*, float*, uint32_t, uint32_t) { return true; }
bool CPlugIn::processBuffers(float**, float**, uint32_t, uint32_t) { return true; }
bool CPlugIn::noteOn(uint32_t, uint32_t, uint32_t) { return true; }
bool CPlugIn::noteOff(uint32_t, uint32_t, uint32_t, bool) { return true; }
bool CPlugIn::modWheelMoved(uint32_t, uint32_t) { return true; }
bool CPlugIn::pitchBendMoved(uint32_t, int32_t, float) { return true; }
bool CPlugIn::clockTick() { return true; }
bool CPlugIn::rawMidi(uint32_t, uint32_t, uint32_t, uint32_t) { return true; }
bool CPlugIn::buildControls() { return true; }

// Copies the time info only for kHostMessageTimeInfo when both pointers are set; every other
// message is ignored.
void CPlugIn::hostMessage(uint32_t code, CHostMessage* message)
{
    if (code == kHostMessageTimeInfo && message != nullptr && message->m_pTime != nullptr)
        m_timeInfo = *message->m_pTime;
}

// By default there are no linked changes: returns false and leaves the list untouched.
bool CPlugIn::linkedChanges(uint32_t, float, CLinkedChange*&, bool) { return false; }

void CPlugIn::freeLinkedChanges(CLinkedChange*& list)
{
    // Free from the last node to the first.
    while (list != nullptr) {
        // Each pass walks to the node whose m_pNext is null, deletes it and nulls the link that
        // held it. For A→B→C that deletes C, then B, then A, and list ends null.
        CLinkedChange** link = &list;
        while ((*link)->m_pNext != nullptr)
            link = &(*link)->m_pNext;
        delete *link;
        *link = nullptr;
    }
}

void* CPlugIn::editorMessage(CGuiMessageRecord*) { return nullptr; }
bool CPlugIn::sideChainInput(CSideChainRecord*) { return true; }
bool CPlugIn::reservedOperation() { return true; }

// Writes a plain value into the bound variable according to its type. A missing variable or
// kValueNone does nothing.
void CPlugIn::cook(CControlDescriptor& entry, float plain, bool smoothedTarget, bool truncateInt)
{
    // A NaN or infinite value carries no usable value: the control keeps the one it has.
    if (!std::isfinite(plain))
        return;

    switch (entry.m_uValueType) {
    case kValueInt:
        if (entry.m_pInt == nullptr)
            return;
        // With truncateInt the value is cut toward zero, so 2.7 and -2.7 give 2 and -2. Otherwise
        // it is rounded half up, so 2.5 gives 3 and -2.5 gives -2. An int control calls
        // controlChanged even when its value is unchanged.
        storeShared(*entry.m_pInt, truncateInt
            ? saturateInt32(static_cast<double>(plain))
            : saturateInt32(std::floor(static_cast<double>(plain) + 0.5)));
        controlChanged(entry.m_uId);
        return;
    case kValueFloat:
        if (entry.m_pFloat == nullptr)
            return;
        // A smoothed control asked for a smoothed target only gets a new target, and
        // advanceSmoothing then moves the variable. controlChanged is still called here in both
        // cases.
        if (entry.m_bSmooth && smoothedTarget)
            storeShared(entry.m_fTarget, plain);
        else
            storeShared(*entry.m_pFloat, plain);
        controlChanged(entry.m_uId);
        return;
    case kValueDouble:
        if (entry.m_pDouble == nullptr)
            return;
        // The double smoother's target is the float m_fTarget, so a smoothed double settles on the
        // float-rounded value.
        if (entry.m_bSmooth && smoothedTarget)
            storeShared(entry.m_fTarget, plain);
        else
            storeShared(*entry.m_pDouble, static_cast<double>(plain));
        controlChanged(entry.m_uId);
        return;
    case kValueUint: {
        if (entry.m_pUint == nullptr)
            return;
        // Rounded half-up as a 64-bit integer; compared and stored as 32 bits.
        const int64_t n = saturateInt64(std::floor(static_cast<double>(plain) + 0.5));
        const auto index = static_cast<unsigned int>(static_cast<uint32_t>(n));
        // A uint control reacts only when the index differs: 1.49 gives 1 and 2.5 gives 3, and
        // storing the same index again calls nothing.
        if (loadShared(*entry.m_pUint) != index) {
            storeShared(*entry.m_pUint, index);
            controlChanged(entry.m_uId);
        }
        return;
    }
    default:
        return;
    }
}

// Positions outside the table or without a descriptor are ignored. The value maps linearly between
// the limits: with low 20, high 20000 and 0.5 it gives 10010. immediate bypasses smoothing, and
// ints are rounded rather than truncated.
void CPlugIn::setNormalized(int32_t position, float normalized, bool immediate)
{
    if (m_ppControlTable == nullptr || position < 0 || position >= m_nControlCount)
        return;
    CControlDescriptor* entry = m_ppControlTable[position];
    if (entry == nullptr)
        return;
    // A host may send values outside 0..1; they are held at the ends of the range.
    if (normalized < 0.0f)
        normalized = 0.0f;
    else if (normalized > 1.0f)
        normalized = 1.0f;
    const float plain = entry->m_fLow + (entry->m_fHigh - entry->m_fLow) * normalized;
    cook(*entry, plain, !immediate, false);
}

void CPlugIn::setPlain(int32_t position, float plain)
{
    if (m_ppControlTable == nullptr || position < 0 || position >= m_nControlCount)
        return;
    CControlDescriptor* entry = m_ppControlTable[position];
    if (entry == nullptr)
        return;
    // A stored value outside the control's limits (an old, foreign or damaged state) is held
    // at the nearer limit, so that nothing outside them reaches the plug-in's processing.
    // Values inside the limits pass unchanged.
    if (!std::isfinite(plain))
        return;
    // Using min and max keeps the clamp working even when m_fLow is above m_fHigh.
    const float lo = std::min(entry->m_fLow, entry->m_fHigh);
    const float hi = std::max(entry->m_fLow, entry->m_fHigh);
    if (plain < lo)
        plain = lo;
    else if (plain > hi)
        plain = hi;
    // Unlike setNormalized, stored values go to the smoothing target of a smoothed control, and
    // ints are truncated.
    cook(*entry, plain, true, true);
}

// Reads the bound variable, not the target, so a smoothed control reports where it is now. A
// missing position, a missing variable or kValueNone gives 0.
float CPlugIn::getValue(int32_t position) const
{
    if (m_ppControlTable == nullptr || position < 0 || position >= m_nControlCount)
        return 0.0f;
    const CControlDescriptor* entry = m_ppControlTable[position];
    if (entry == nullptr)
        return 0.0f;
    switch (entry->m_uValueType) {
    case kValueInt:
        return entry->m_pInt != nullptr ? static_cast<float>(loadShared(*entry->m_pInt)) : 0.0f;
    case kValueFloat:
        return entry->m_pFloat != nullptr ? loadShared(*entry->m_pFloat) : 0.0f;
    case kValueDouble:
        return entry->m_pDouble != nullptr ? static_cast<float>(loadShared(*entry->m_pDouble)) : 0.0f;
    case kValueUint:
        return entry->m_pUint != nullptr ? static_cast<float>(loadShared(*entry->m_pUint)) : 0.0f;
    default:
        return 0.0f;
    }
}

// With smoothing on, the axis only gets a target, which advanceSmoothing moves and reports; with
// it off, the stick value is written and the mix reported at once.
void CPlugIn::setJoystickX(float axis, bool rotated)
{
    if (m_joystickX.m_bSmooth)
        storeShared(m_joystickX.m_fTarget, axis);
    else
        storeShared(m_joystickX.m_fStickValue, axis);
    m_joystickX.m_bStickRotated = rotated;
    if (!m_joystickX.m_bSmooth)
        reportJoystick();
}

void CPlugIn::setJoystickY(float axis, bool rotated)
{
    // Y's target is used only by advanceSmoothing, which advances Y only while X's flag is on as
    // well.
    if (m_joystickY.m_bSmooth)
        storeShared(m_joystickY.m_fTarget, axis);
    else
        storeShared(m_joystickY.m_fStickValue, axis);
    m_joystickY.m_bStickRotated = rotated;
    // Smoothing of both axes follows the X axis's switch; the X axis's orientation rules.
    if (!m_joystickX.m_bSmooth)
        reportJoystick();
}

void CPlugIn::getJoystick(float& x, float& y) const
{
    x = loadShared(m_joystickX.m_fStickValue);
    y = loadShared(m_joystickY.m_fStickValue);
}

// Orientation comes from the X axis alone; the Y axis's rotated flag is stored but never read
// here.
void CPlugIn::reportJoystick()
{
    const CJoystickMix mix = joystickMix(loadShared(m_joystickX.m_fStickValue), loadShared(m_joystickY.m_fStickValue),
                                         m_joystickX.m_bStickRotated);
    joystickChanged(mix.m_fMixA, mix.m_fMixB, mix.m_fMixC, mix.m_fMixD, mix.m_fPositionX,
                    mix.m_fPositionY);
}

void CPlugIn::setConnector(int32_t position, IParamUpdateQueue* connector)
{
    if (m_ppControlTable == nullptr || position < 0 || position >= m_nControlCount)
        return;
    CControlDescriptor* entry = m_ppControlTable[position];
    if (entry == nullptr)
        return;
    // Adds 1 when a connector appears, subtracts 1 when one is removed and nets 0 on a
    // replacement. This keeps m_nConnectors equal to the number of non-null connectors, so
    // applySampleAccurateValues can return early at 0.
    m_nConnectors += (connector != nullptr) - (entry->m_pConnector != nullptr);
    entry->m_pConnector = connector;
}

void CPlugIn::countSmoothedControls()
{
    m_bAnySmooth = false;
    if (m_ppControlTable == nullptr)
        return;
    for (int32_t position = 0; position < m_nControlCount; ++position) {
        const CControlDescriptor* entry = m_ppControlTable[position];
        if (entry != nullptr && entry->m_bSmooth)
            m_bAnySmooth = true;
    }
}

void CPlugIn::applySampleAccurateValues()
{
    CControlDescriptor* const* const table = m_ppControlTable;
    if (table == nullptr || m_nConnectors == 0)
        return;
    const int32_t count = m_nControlCount;
    for (int32_t position = 0; position < count; ++position) {
        CControlDescriptor* entry = table[position];
        if (entry == nullptr || entry->m_pConnector == nullptr)
            continue;
        double value = 0.0;
        // Takes at most one queued value per connector per call and applies it immediately as a
        // normalized value, bypassing smoothing.
        if (entry->m_pConnector->getNextValue(&value))
            setNormalized(position, static_cast<float>(value), true);
    }
}

// Takes one smoothing step per call. With a pole of 0.5 and a target of 1 starting from 0, the
// variable goes 0.5, 0.75, 0.875 and so on, calling controlChanged each time. Once a step no
// longer changes the output, the variable is set to the exact target without a call.
void CPlugIn::advanceSmoothing()
{
    CControlDescriptor* const* const table = m_ppControlTable;
    if (table != nullptr && m_bAnySmooth) {
        const int32_t count = m_nControlCount;
        for (int32_t position = 0; position < count; ++position) {
            CControlDescriptor* entry = table[position];
            if (entry == nullptr || !entry->m_bSmooth)
                continue;
            if (entry->m_uValueType == kValueFloat && entry->m_pFloat != nullptr) {
                const float target = loadShared(entry->m_fTarget);
                const float y = target * entry->m_fCoefB + entry->m_fState * entry->m_fCoefA;
                entry->m_fState = y;
                if (y != entry->m_fLast) {
                    entry->m_fLast = y;
                    storeShared(*entry->m_pFloat, y);
                    controlChanged(entry->m_uId);
                } else {
                    // Settled: snap to the target without a reaction.
                    storeShared(*entry->m_pFloat, target);
                }
            } else if (entry->m_uValueType == kValueDouble && entry->m_pDouble != nullptr) {
                const double target = loadShared(entry->m_fTarget);
                const double y = target * entry->m_dCoefB + entry->m_dState * entry->m_dCoefA;
                entry->m_dState = y;
                if (y != entry->m_dLast) {
                    entry->m_dLast = y;
                    storeShared(*entry->m_pDouble, y);
                    controlChanged(entry->m_uId);
                } else {
                    storeShared(*entry->m_pDouble, target);
                }
            }
        }
    }

    // The X axis's switch turns joystick smoothing on for both axes. An axis whose own flag
    // is off was written directly by its setter and keeps that value.
    if (m_joystickX.m_bSmooth) {
        advanceAxis(m_joystickX);
        if (m_joystickY.m_bSmooth)
            advanceAxis(m_joystickY);
        reportJoystick();
    }
}

// When rotated, e = x + y and f = y − x; when not, e and f are x and y, and the positions come
// from x − y and x + y. Worked example, rotated with x = 1 and y = 0: e scales to 254 and f to 0,
// so mB = 0, mC ≈ 1.004, mD ≈ 0.004 and mA ≈ −0.008. After limitWeight the weights are 0, 0, 1 and
// 0.004, and the positions are 1 and 0.5.
CJoystickMix CPlugIn::joystickMix(float x, float y, bool rotated)
{
    const double r = 1.41421356;
    const double dx = x;
    const double dy = y;

    double positionX;
    double positionY;
    double e;
    double f;
    if (rotated) {
        positionX = (dx + 1.0) * 0.5;
        positionY = (dy + 1.0) * 0.5;
        e = (dx * r + dy * r) / r;
        f = (dy * r - dx * r) / r;
    } else {
        positionX = ((dx - dy) / r / r + 1.0) * 0.5;
        positionY = ((dx + dy) / r / r + 1.0) * 0.5;
        e = dx;
        f = dy;
    }
    // Each value is scaled by 127, held to -128..127 and shifted up by 127, so the centre sits at
    // 127 and the range is -1..254.
    e = limit(e * 127.0, -128.0, 127.0) + 127.0;
    f = limit(f * 127.0, -128.0, 127.0) + 127.0;

    double mA;
    double mB;
    double mC;
    double mD;
    // At the exact centre the formula would give about 0.2439, 0.2501, 0.2520 and 0.2540, so this
    // case sets exactly a quarter each instead.
    if (e == 127.0 && f == 127.0) {
        mA = mB = mC = mD = 0.25;
    } else {
        mB = e * f / 645.0;
        mC = (255.0 - f) * e / 645.0;
        mD = (255.0 - e) * (255.0 - f) / 645.0;
        mA = (100.0 - mB - mC - mD) / 100.0;
        mB /= 100.0;
        mC /= 100.0;
        mD /= 100.0;
    }

    CJoystickMix mix;
    mix.m_fMixA = static_cast<float>(limitWeight(mA));
    mix.m_fMixB = static_cast<float>(limitWeight(mB));
    mix.m_fMixC = static_cast<float>(limitWeight(mC));
    mix.m_fMixD = static_cast<float>(limitWeight(mD));
    mix.m_fPositionX = static_cast<float>(positionX);
    mix.m_fPositionY = static_cast<float>(positionY);
    return mix;
}

// Rebuilds the position table from m_controls with two spare slots, all null-initialized; null
// list entries stay null. Connectors and smoothed flags are counted from what the descriptors
// already hold.
void CPlugIn::finishControls()
{
    m_nControlCount = m_controls.count();
    delete[] m_ppControlTable;
    m_ppControlTable = nullptr;
    m_ppControlTable = new CControlDescriptor*[m_nControlCount + 2]();
    for (int32_t position = 0; position < m_nControlCount; ++position) {
        CControlDescriptor* entry = m_controls.at(position);
        if (entry != nullptr)
            m_ppControlTable[position] = entry;
    }
    m_nConnectors = 0;
    for (int32_t position = 0; position < m_nControlCount; ++position) {
        const CControlDescriptor* entry = m_ppControlTable[position];
        if (entry != nullptr && entry->m_pConnector != nullptr)
            ++m_nConnectors;
    }
    countSmoothedControls();

    // Resets both axes on every call. They get fixed IDs, controllers 16 and 17 with no MIDI
    // assignment, the stick at 0, rotated orientation, smoothing off at 100 ms and every preset
    // slot at 0.
    CControlDescriptor* axes[2] = {&m_joystickX, &m_joystickY};
    const uint32_t ids[2] = {32773, 32774};
    const uint32_t controllers[2] = {16, 17};
    for (int i = 0; i < 2; ++i) {
        CControlDescriptor& axis = *axes[i];
        axis.m_uId = ids[i];
        axis.m_bMidi = false;
        axis.m_uMidiStatus = 176;
        axis.m_uMidiController = controllers[i];
        axis.m_uMidiChannel = 0;
        storeShared(axis.m_fStickValue, 0.0f);
        axis.m_bStickRotated = true;
        axis.m_bSmooth = false;
        axis.m_fSmoothMsec = 100.0f;
        for (double& preset : axis.m_dPresets)
            preset = 0.0;
    }
}
