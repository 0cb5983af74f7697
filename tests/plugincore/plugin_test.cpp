// The plug-in base class: cooking and set-plain, smoothing, sample-accurate values, the
// joystick, preparation and the default virtual operations.
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "allocationcount.h"
#include "plugin.h"

namespace {

// A plug-in with one control of each value type, recording its reactions.
class CProbe : public CPlugIn
{
public:
    // Positions in the control table, in the order buildControls adds the controls: kInt is
    // position 0 and kNone position 4. The tests pass them wherever the base class takes a
    // position.
    enum { kInt, kFloat, kDouble, kUint, kNone };

    // With build false the list stays empty, which the tests use to check that by-position calls
    // and preparation do nothing when no controls exist.
    explicit CProbe(bool build = true)
    {
        if (build)
            buildControls();
    }

    // Returns at once when the list already holds a control, so calling it again does not append a
    // second set of five. Afterwards the table holds one entry per control in the order below,
    // which ConstructionAndDefaults checks against the list.
    bool buildControls() override
    {
        if (m_controls.count() >= 1)
            return true;
        // Integer control from -10 to 10: normalized 0.75 cooks to -10 + 20 × 0.75 = 5, and
        // normalized 0.5 cooks to 0.
        add(kValueInt, 100, -10.0f, 10.0f);
        add(kValueFloat, 101, 0.0f, 2.0f);
        add(kValueDouble, 102, -1.0f, 1.0f);
        // Enumerated control from 0 to 3, so it has four indices; normalized 0.4 cooks to 1.2 and
        // so to index 1.
        add(kValueUint, 103, 0.0f, 3.0f);
        // No variable is attached to this control, so setting it writes no member and getValue
        // reports 0 for it.
        add(kValueNone, 104, 0.0f, 1.0f);
        finishControls();
        return true;
    }

    // Keeps the ID of every control the base class reports as changed, in call order, so tests can
    // compare whole sequences of reactions.
    bool controlChanged(uint32_t id) override
    {
        m_reactions.push_back(id);
        return true;
    }

    // Keeps each mix the base class reports, so tests can count the reports and inspect their
    // weights.
    bool joystickChanged(float a, float b, float c, float d, float x, float y) override
    {
        m_mixes.push_back({a, b, c, d, x, y});
        return true;
    }

    // Points the control at a position at a new low limit, so that normalized 0 cooks exactly
    // to that plain value.
    void setLow(int position, float low) { m_ppControlTable[position]->m_fLow = low; }
    // Gives tests direct access to a descriptor, to switch on smoothing, read coefficients and
    // targets, or check the attached connector.
    CControlDescriptor& entry(int position) { return *m_ppControlTable[position]; }

    int m_nInt = 0;
    float m_fFloat = 0.0f;
    double m_dDouble = 0.0;
    unsigned int m_uUint = 0;
    std::vector<uint32_t> m_reactions;
    std::vector<CJoystickMix> m_mixes;

private:
    // Fills one parameter descriptor whose only non-null value pointer is the one matching its
    // value type, aimed at the probe's member of that type; kValueNone gets no pointer at all.
    void add(uint32_t type, uint32_t id, float low, float high)
    {
        CControlDescriptor d;
        d.m_uKind = kKindParameter;
        d.m_uId = id;
        d.m_uValueType = type;
        d.m_fLow = low;
        d.m_fHigh = high;
        d.m_pInt = type == kValueInt ? &m_nInt : nullptr;
        d.m_pFloat = type == kValueFloat ? &m_fFloat : nullptr;
        d.m_pDouble = type == kValueDouble ? &m_dDouble : nullptr;
        d.m_pUint = type == kValueUint ? &m_uUint : nullptr;
        m_controls.append(d);
    }
};


} // namespace

TEST(Cooking, NormalizedValuesAreScaledIntoTheLimits)
{
    CProbe p;
    p.setNormalized(CProbe::kInt, 0.75f, false); // -10 + 20 * 0.75 = 5
    // Float 0..2 gives 2 × 0.25 = 0.5, double -1..1 gives -1 + 2 × 0.25 = -0.5, and the enumerated
    // 0..3 at 1.0 gives index 3.
    p.setNormalized(CProbe::kFloat, 0.25f, false);
    p.setNormalized(CProbe::kDouble, 0.25f, false);
    p.setNormalized(CProbe::kUint, 1.0f, false);
    EXPECT_EQ(p.m_nInt, 5);
    EXPECT_EQ(p.m_fFloat, 0.5f);
    EXPECT_EQ(p.m_dDouble, -0.5);
    EXPECT_EQ(p.m_uUint, 3u);
    // Each cooking above reacts once, in call order; the kNone control was never set.
    EXPECT_EQ(p.m_reactions, (std::vector<uint32_t>{100, 101, 102, 103}));
    EXPECT_EQ(p.getValue(CProbe::kInt), 5.0f);
    EXPECT_EQ(p.getValue(CProbe::kFloat), 0.5f);
    EXPECT_EQ(p.getValue(CProbe::kDouble), -0.5f);
    EXPECT_EQ(p.getValue(CProbe::kUint), 3.0f);
    EXPECT_EQ(p.getValue(CProbe::kNone), 0.0f);
}

TEST(Cooking, IntAndEnumeratedValuesRoundHalfUp)
{
    struct Case
    {
        float plain;
        int rounded;
    };
    // Each plain value becomes the low limit, so normalized 0 cooks to exactly that value. The
    // results follow floor(x + 0.5): 2.5 gives 3, -0.5 gives 0, -0.6 gives -1 and 0.49 gives 0.
    const Case cases[] = {{2.5f, 3}, {-0.5f, 0}, {-0.6f, -1}, {2.4f, 2}, {0.49f, 0}, {0.5f, 1}};
    for (const Case c : cases) {
        CProbe p;
        p.setLow(CProbe::kInt, c.plain);
        p.setLow(CProbe::kUint, c.plain);
        p.m_uUint = 7; // differs from every expected index
        p.setNormalized(CProbe::kInt, 0.0f, false);
        p.setNormalized(CProbe::kUint, 0.0f, false);
        EXPECT_EQ(p.m_nInt, c.rounded) << c.plain;
        EXPECT_EQ(p.m_uUint, static_cast<uint32_t>(c.rounded)) << c.plain; // -1 wraps to 32 bits
    }
}

TEST(Cooking, EnumeratedReactsOnlyToAChangedIndexIntAlways)
{
    CProbe p;
    p.setNormalized(CProbe::kUint, 0.1f, false); // rounds to 0, the current index
    // Index 0 equals the starting value, so the enumerated control does not react.
    EXPECT_TRUE(p.m_reactions.empty());
    p.setNormalized(CProbe::kUint, 0.4f, false); // 1.2 -> 1
    p.setNormalized(CProbe::kUint, 0.35f, false); // 1.05 -> 1 again
    // 1.2 and 1.05 both round to 1, so only the first of the two changes the index and reacts.
    EXPECT_EQ(p.m_reactions, (std::vector<uint32_t>{103}));

    p.m_reactions.clear();
    p.setNormalized(CProbe::kInt, 0.5f, false); // 0, the current value
    p.setNormalized(CProbe::kInt, 0.5f, false);
    // The float is already 0 and still reacts, like the integer; only the enumerated control
    // compares its new value before reacting.
    p.setNormalized(CProbe::kFloat, 0.0f, false);
    EXPECT_EQ(p.m_reactions, (std::vector<uint32_t>{100, 100, 101}));
}

TEST(Cooking, SetPlainHoldsValuesInTheLimitsThenTruncatesIntsAndRoundsEnumerated)
{
    // Limits: int -10..10, float 0..2, double -1..1, enumerated 0..3.
    struct Case
    {
        float plain;
        int intValue;
        float floatValue;
        double doubleValue;
        uint32_t uintValue;
    };
    // For 2.5 the integer is truncated toward zero to 2, the float and double are held at their
    // highs 2 and 1, and the enumerated index rounds half up to 3. For -0.6 the integer truncates
    // to 0. -1e30 is held at the low limit before any conversion to an integer.
    const Case cases[] = {
        {0.5f, 0, 0.5f, 0.5, 1},            // inside every range: applied as given
        {2.5f, 2, 2.0f, 1.0, 3},
        {-0.6f, 0, 0.0f, double(-0.6f), 0},
        {-2.7f, -2, 0.0f, -1.0, 0},
        {11.0f, 10, 2.0f, 1.0, 3},          // above every limit
        {-1e30f, -10, 0.0f, -1.0, 0},       // far below: held, no overflow
    };
    for (const Case c : cases) {
        CProbe p;
        p.setPlain(CProbe::kInt, c.plain);
        p.setPlain(CProbe::kUint, c.plain);
        p.setPlain(CProbe::kFloat, c.plain);
        p.setPlain(CProbe::kDouble, c.plain);
        EXPECT_EQ(p.m_nInt, c.intValue) << c.plain;
        EXPECT_EQ(p.m_uUint, c.uintValue) << c.plain;
        EXPECT_EQ(p.m_fFloat, c.floatValue) << c.plain;
        EXPECT_EQ(p.m_dDouble, c.doubleValue) << c.plain;
        // The enumerated control starts at index 0 and reacts only when the index changes.
        const std::vector<uint32_t> expected = c.uintValue != 0
            ? std::vector<uint32_t>{100, 103, 101, 102} : std::vector<uint32_t>{100, 101, 102};
        // Reactions follow the call order int, enumerated, float, double; the enumerated one is
        // missing when its index stays at the starting 0.
        EXPECT_EQ(p.m_reactions, expected) << c.plain;
    }
}

TEST(Cooking, NormalizedValuesOutsideZeroToOneAreHeldAtTheEnds)
{
    CProbe p;
    // 1.5 is held at 1, which cooks to the high limit 2, and -3 is held at 0.
    p.setNormalized(CProbe::kFloat, 1.5f, false);
    EXPECT_EQ(p.m_fFloat, 2.0f);
    p.setNormalized(CProbe::kFloat, -3.0f, false);
    EXPECT_EQ(p.m_fFloat, 0.0f);
    // An infinite normalized value is held at the end of the range like any other, whereas an
    // infinite plain value is ignored.
    p.setNormalized(CProbe::kFloat, std::numeric_limits<float>::infinity(), false);
    EXPECT_EQ(p.m_fFloat, 2.0f);
}

TEST(Cooking, UnusableValuesAndPositionsChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CProbe p;
    p.m_nInt = 4;
    p.m_fFloat = 1.5f;
    p.m_uUint = 2;
    // NaN is ignored by both setters, for every control that has a variable.
    for (int position : {CProbe::kInt, CProbe::kFloat, CProbe::kDouble, CProbe::kUint}) {
        p.setPlain(position, nan);
        p.setNormalized(position, nan, false);
    }
    // Positions -1 and 5 lie just outside the five built controls and 99 far beyond them; passing
    // the immediate flag makes no difference.
    p.setPlain(-1, 1.0f);
    p.setPlain(5, 1.0f);
    p.setNormalized(99, 1.0f, true);
    // The kNone control accepts nothing, since it has no variable to write.
    p.setPlain(CProbe::kNone, 1.0f);
    EXPECT_EQ(p.m_nInt, 4);
    EXPECT_EQ(p.m_fFloat, 1.5f);
    EXPECT_EQ(p.m_uUint, 2u);
    EXPECT_TRUE(p.m_reactions.empty());
    // Positions out of range read as 0.
    EXPECT_EQ(p.getValue(-1), 0.0f);
    EXPECT_EQ(p.getValue(5), 0.0f);

    // Infinite values are no values either.
    p.setPlain(CProbe::kInt, -std::numeric_limits<float>::infinity());
    p.setPlain(CProbe::kFloat, std::numeric_limits<float>::infinity());
    EXPECT_EQ(p.m_nInt, 4);
    EXPECT_EQ(p.m_fFloat, 1.5f);
    EXPECT_TRUE(p.m_reactions.empty());

    // Without a built list every by-position operation is a no-op.
    CProbe unbuilt(false);
    unbuilt.setNormalized(0, 1.0f, false);
    unbuilt.setPlain(0, 1.0f);
    // Applying sample-accurate values and stepping the smoothing must also return without touching
    // anything.
    unbuilt.applySampleAccurateValues();
    unbuilt.advanceSmoothing();
    EXPECT_EQ(unbuilt.getValue(0), 0.0f);
    EXPECT_TRUE(unbuilt.m_reactions.empty());
}

TEST(Smoothing, ReactsOnEveryMovingSampleAndSnapsSilently)
{
    for (const bool isDouble : {false, true}) {
        CProbe p;
        const int position = isDouble ? CProbe::kDouble : CProbe::kFloat;
        CControlDescriptor& e = p.entry(position);
        e.m_bSmooth = true;
        e.m_fSmoothMsec = 2.0f; // 2 samples at 1 kHz: a = exp(-pi)
        // The rate must be set before prepare, which derives the coefficients from the rate and
        // the smoothing time; here a ≈ 0.0432.
        p.m_nSampleRate = 1000;
        ASSERT_TRUE(p.prepare());
        const double a = std::exp(-M_PI);
        // The two coefficients sum to 1, so each step moves the value to a × old + (1 − a) ×
        // target.
        EXPECT_NEAR(e.m_fCoefA, a, 1e-7);
        EXPECT_NEAR(e.m_dCoefB, 1.0 - a, 1e-7);

        auto value = [&] { return isDouble ? p.m_dDouble : static_cast<double>(p.m_fFloat); };
        // A smoothed, non-immediate value sets the target; the variable waits for the steps.
        p.setNormalized(position, 1.0f, false);
        const double target = e.m_fHigh; // from 0 toward the upper limit
        EXPECT_EQ(value(), 0.0);
        EXPECT_EQ(e.m_fTarget, e.m_fHigh);
        // Setting the target still reacts once, before the variable itself has moved.
        ASSERT_EQ(p.m_reactions.size(), 1u);

        // Each moving step writes target * (1 - a^n) and reacts; the settled step writes the
        // target itself and is silent.
        p.m_reactions.clear();
        int steps = 0;
        // The loop stops at the first step that does not react; 1000 only bounds it in case the
        // smoothing never settles.
        for (; steps < 1000; ++steps) {
            const size_t before = p.m_reactions.size();
            p.advanceSmoothing();
            if (p.m_reactions.size() == before)
                break;
            // For the float control the target is 2, so the first step writes 2 × (1 − 0.0432) ≈
            // 1.914 and the second writes 2 × (1 − 0.0019) ≈ 1.996.
            EXPECT_NEAR(value(), target * (1.0 - std::pow(a, steps + 1)), 1e-5) << steps;
        }
        EXPECT_GT(steps, 3);
        EXPECT_LT(steps, 1000);
        // The silent step lands exactly on the target instead of approaching it without end.
        EXPECT_EQ(value(), target);
        EXPECT_EQ(p.m_reactions, std::vector<uint32_t>(steps, e.m_uId));
        p.advanceSmoothing();
        // Once settled, further steps neither write nor react.
        EXPECT_EQ(p.m_reactions.size(), static_cast<size_t>(steps));

        // An immediate value (a sample-accurate source) is written at once.
        p.setNormalized(position, 0.75f, true);
        // 0.75 cooks to 1.5 in the float range 0..2 and to 0.5 in the double range -1..1, with no
        // smoothing steps in between.
        EXPECT_EQ(value(), isDouble ? 0.5 : 1.5);
    }
}

TEST(SampleAccurate, DeliveredValuesAreCookedImmediately)
{
    // A queue that delivers the normalized value 0.25 as long as m_nLeft is positive, then reports
    // nothing.
    class CQueue : public IParamUpdateQueue
    {
    public:
        int32_t getParameterIndex() override { return 1; }
        bool getValueAtOffset(int32_t, double, double*) override { return false; }
        bool getNextValue(double* value) override
        {
            if (m_nLeft-- <= 0)
                return false;
            *value = 0.25;
            return true;
        }
        int m_nLeft = 1;
    };
    CProbe p;
    CQueue queue;
    // Smoothing is switched on to show that delivered values skip it: 0.25 cooks straight to 0.5
    // in the range 0..2.
    p.entry(CProbe::kFloat).m_bSmooth = true;
    p.setConnector(CProbe::kFloat, &queue);
    p.applySampleAccurateValues();
    EXPECT_EQ(p.m_fFloat, 0.5f);
    p.applySampleAccurateValues(); // nothing delivered
    // Only the one delivered value reacted; the empty second pass caused no reaction.
    EXPECT_EQ(p.m_reactions, (std::vector<uint32_t>{101}));

    // Attached again, a second source beside it, the first detached: only the second is asked.
    CQueue other;
    p.setConnector(CProbe::kFloat, &queue);
    p.setConnector(CProbe::kDouble, &other);
    p.setConnector(CProbe::kFloat, nullptr);
    queue.m_nLeft = 1;
    p.applySampleAccurateValues();
    // The detached queue was not asked, so its count is unchanged, while the other queue gave its
    // one value.
    EXPECT_EQ(queue.m_nLeft, 1);
    EXPECT_EQ(other.m_nLeft, 0);
    EXPECT_EQ(p.entry(CProbe::kFloat).m_pConnector, nullptr);
    // Detached, nothing is asked any more.
    p.setConnector(CProbe::kDouble, nullptr);
    other.m_nLeft = 1;
    p.applySampleAccurateValues();
    EXPECT_EQ(other.m_nLeft, 1);
}

TEST(Joystick, MixWeightsAndPositions)
{
    struct Case
    {
        float x, y;
        bool rotated;
        double a, b, c, d, px, py;
    };
    // r2 is about 2, so the unrotated positions at x = 1 come to (0.5 + 1) × 0.5 = 0.75.
    const double r2 = 1.41421356 * 1.41421356;
    // At the centre all four weights are 0.25 and both positions 0.5 in either orientation.
    // Rotated, x = 1 puts the whole weight on C and y = -1 puts it on D.
    const Case cases[] = {
        {0.0f, 0.0f, true, 0.25, 0.25, 0.25, 0.25, 0.5, 0.5},
        {1.0f, 0.0f, true, 0.0, 0.0, 1.0, 255.0 / 64500.0, 1.0, 0.5},
        {0.0f, -1.0f, true, 0.0, 0.0, 0.0, 1.0, 0.5, 0.0},
        // Unrotated: e = 254, f = 127.
        {1.0f, 0.0f, false, 0.0, 254.0 * 127.0 / 64500.0, 128.0 * 254.0 / 64500.0, 128.0 / 64500.0,
         (1.0 / r2 + 1.0) * 0.5, (1.0 / r2 + 1.0) * 0.5},
        {0.0f, 0.0f, false, 0.25, 0.25, 0.25, 0.25, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        // joystickMix is static and needs no plug-in; each row is checked to within 1e-6.
        const CJoystickMix m = CPlugIn::joystickMix(c.x, c.y, c.rotated);
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << (c.rotated ? " rotated" : ""));
        EXPECT_NEAR(m.m_fMixA, c.a, 1e-6);
        EXPECT_NEAR(m.m_fMixB, c.b, 1e-6);
        EXPECT_NEAR(m.m_fMixC, c.c, 1e-6);
        EXPECT_NEAR(m.m_fMixD, c.d, 1e-6);
        EXPECT_NEAR(m.m_fPositionX, c.px, 1e-6);
        EXPECT_NEAR(m.m_fPositionY, c.py, 1e-6);
    }
}

TEST(Joystick, SettersReportAtOnceWithTheXAxisOrientation)
{
    CProbe p;
    // The X axis is set rotated and does not smooth, so each setter reports a mix at once.
    p.setJoystickX(1.0f, true);
    p.setJoystickY(0.0f, false); // still mixed as rotated: the X axis's flag rules
    ASSERT_EQ(p.m_mixes.size(), 2u);
    // The second report mixes (1, 0) as rotated, matching the table row with C = 1.
    EXPECT_FLOAT_EQ(p.m_mixes[1].m_fMixC, 1.0f);
    EXPECT_FLOAT_EQ(p.m_mixes[1].m_fPositionX, 1.0f);
    float x = 0.0f;
    float y = 0.0f;
    // getJoystick returns the axis values as set, not the mix positions.
    p.getJoystick(x, y);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST(Joystick, SmoothedAxesGlideAndReportEverySample)
{
    CProbe p;
    p.m_nSampleRate = 1000;
    p.m_joystickX.m_bSmooth = true;
    // Only the X axis smooths, at 2 ms and 1 kHz as in the control smoothing test; prepare derives
    // its coefficients.
    p.m_joystickX.m_fSmoothMsec = 2.0f;
    p.prepare();
    p.setJoystickX(1.0f, true);
    p.setJoystickY(-0.5f, true); // the Y axis does not smooth: its value is taken as given
    // Neither setter reported a mix; the reports come only from the smoothing steps below.
    EXPECT_TRUE(p.m_mixes.empty());
    EXPECT_EQ(p.m_joystickX.m_fStickValue, 0.0f);
    for (int i = 0; i < 200; ++i)
        p.advanceSmoothing();
    // Each of the 200 steps reported a mix, and X ends exactly on its target.
    EXPECT_EQ(p.m_mixes.size(), 200u);
    EXPECT_EQ(p.m_joystickX.m_fStickValue, 1.0f);
    EXPECT_EQ(p.m_joystickY.m_fStickValue, -0.5f);
}

TEST(Prepare, UnbuiltPlugInPreparesNothing)
{
    // With no controls built, prepare still succeeds but leaves the smoothed joystick's
    // coefficient and target at 0, even with a stick value of 0.5.
    CProbe p(false);
    p.m_joystickX.m_bSmooth = true;
    p.m_joystickX.m_fStickValue = 0.5f;
    EXPECT_TRUE(p.prepare());
    EXPECT_EQ(p.m_joystickX.m_fCoefA, 0.0f);
    EXPECT_EQ(p.m_joystickX.m_fTarget, 0.0f);
}

TEST(PlugIn, ConstructionAndDefaults)
{
    CProbe p;
    // Five controls come from buildControls, and each table entry points at the matching element
    // of the list.
    EXPECT_EQ(p.m_nControlCount, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p.m_ppControlTable[i], p.m_controls.at(i));
    EXPECT_EQ(p.m_nSampleRate, 44100);
    EXPECT_STREQ(p.m_szButtonNames[0], "B1");
    EXPECT_STREQ(p.m_szButtonNames[2], "B3");
    EXPECT_EQ(p.m_szPresetNames[0], nullptr);
    EXPECT_FALSE(p.m_bUseEditor);
    EXPECT_STREQ(p.m_joystickX.m_szName, "MIDI JS X");
    EXPECT_STREQ(p.m_joystickY.m_szName, "MIDI JS Y");
    EXPECT_EQ(p.m_joystickX.m_uId, 32773u);
    EXPECT_EQ(p.m_joystickY.m_uMidiController, 17u);
    EXPECT_TRUE(p.m_joystickY.m_bStickRotated);

    CLinkedChange* list = nullptr;
    // The default linkedChanges reports no linked changes and leaves the list pointer null.
    EXPECT_FALSE(p.linkedChanges(0, 1.0f, list, true));
    EXPECT_EQ(list, nullptr);
    // A chain of three nodes; freeLinkedChanges deletes the chain and resets the caller's pointer
    // to null.
    list = new CLinkedChange{1, 0.5f, new CLinkedChange{2, 0.25f, new CLinkedChange}};
    p.freeLinkedChanges(list); // the sanitized run reports any node left behind
    EXPECT_EQ(list, nullptr);

    CGuiMessageRecord record;
    // The comma expression sets the code and then passes the record's address; the default editor
    // handler answers null to each of the three codes.
    for (uint32_t code : {kGuiEditorOpened, kGuiCustomView, kGuiOpenCustomEditor})
        EXPECT_EQ(p.editorMessage(&(record.m_uCode = code, record)), nullptr);

    CHostTimeInfo time;
    time.m_dTempo = 133.0;
    CHostMessage message;
    message.m_pTime = &time;
    // A message of another kind leaves the time info alone, while a time-info message copies the
    // host's values.
    p.hostMessage(kHostMessageMidiList, &message);
    EXPECT_EQ(p.m_timeInfo.m_dTempo, 0.0);
    p.hostMessage(kHostMessageTimeInfo, &message);
    EXPECT_EQ(p.m_timeInfo.m_dTempo, 133.0);
    message.m_pTime = nullptr;
    // A null time pointer or a null message keeps the last time info instead of clearing it.
    p.hostMessage(kHostMessageTimeInfo, &message);
    p.hostMessage(kHostMessageTimeInfo, nullptr);
    EXPECT_EQ(p.m_timeInfo.m_dTempo, 133.0);
}

TEST(PlugIn, ReleasingFreesEntriesWithDuplicateIds)
{
    // Entries sharing an ID are all released (the sanitized run checks for leaks).
    class CDuplicates : public CPlugIn
    {
    public:
        // Four default-constructed descriptors, so every entry carries the same default ID; the
        // count must still come out as four.
        CDuplicates()
        {
            for (int i = 0; i < 4; ++i)
                m_controls.append(CControlDescriptor());
            finishControls();
        }
    };
    CDuplicates p;
    EXPECT_EQ(p.m_nControlCount, 4);
}

TEST(PlugIn, PerSampleOperationsAllocateNothing)
{
    class CQueue : public IParamUpdateQueue
    {
    public:
        int32_t getParameterIndex() override { return 0; }
        bool getValueAtOffset(int32_t, double, double*) override { return false; }
        bool getNextValue(double* value) override
        {
            *value = 0.5;
            return true;
        }
    };
    CProbe p;
    CQueue queue;
    // Room for far more than the reactions and mixes of 256 frames, so the probe's own recording
    // allocates nothing while counting.
    p.m_reactions.reserve(4096);
    p.m_mixes.reserve(4096);
    p.entry(CProbe::kFloat).m_bSmooth = true;
    p.entry(CProbe::kDouble).m_bSmooth = true;
    // This queue never runs dry, so every pass of applySampleAccurateValues cooks 0.5 into the
    // integer control.
    p.setConnector(CProbe::kInt, &queue);
    p.m_joystickX.m_bSmooth = true;
    p.prepare();
    CHostTimeInfo time;
    CHostMessage message;
    message.m_pTime = &time;

    // Only the calls in the loop are counted: time info, control and joystick setters,
    // sample-accurate delivery and smoothing, none of which may allocate.
    CAllocationCount allocations;
    for (int frame = 0; frame < 256; ++frame) {
        p.hostMessage(kHostMessageTimeInfo, &message);
        p.setNormalized(CProbe::kFloat, (frame % 7) / 7.0f, false);
        p.setNormalized(CProbe::kUint, (frame % 3) / 3.0f, false);
        p.setJoystickX(0.5f, true);
        p.setJoystickY(-0.5f, true);
        p.applySampleAccurateValues();
        p.advanceSmoothing();
    }
    EXPECT_EQ(allocations.count(), 0u);
}
