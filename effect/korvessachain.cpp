// CKorvessa's signal chain, its set-up and preparation, and its reactions to control changes.
#include "korvessa.h"

#include "korvessaplatform.h"
#include "sharedvalue.h"

#include <cmath>
#include <thread>

namespace {
constexpr double kSilence = 1e-12;          // input magnitude below which a sample is 0.0
constexpr double kGateOffDb = -65.0;        // threshold at or below which the gate is skipped
constexpr double kFeedbackAmount = 0.1;     // drive-network output fed back into the shaper
constexpr double kPeakMakeUp = 1.8;         // make-up gain after the resonant peak
constexpr int kDelaySamples = 128;
constexpr int kPeakCircuit = 0;
constexpr int kDriveCircuit = 4;
constexpr unsigned int kMono = 1;
constexpr unsigned int kRight = 1;
constexpr unsigned int kLeft = 0;
// Settings that both threads may make at once are made again while their values change under
// them, at most this many times in one call.
constexpr int kMaxSettingPasses = 4;

enum ControlId : uint32_t {
    kDistortion = 0, kPush1, kPush2, kVolume, kMids, kTrim, kGuitarType, kVariCap, kPeak2,
    kStereoMono, kLeftRight, kTSType, kBoost, kAttack, kRelease, kThreshold, kPlus,
    kSlopeShift, kIncapFilter, kIncapCut
};
} // namespace

CKorvessa::Chain CKorvessa::chain(bool right)
{
    if (right)
        return {*m_pGateR, *m_pIncapR, *m_pDriveR, *m_pShaperR, *m_pDelayR, *m_pPeakR,
                *m_pMidsR, *m_pVolumeR};
    return {*m_pGateL, *m_pIncapL, *m_pDriveL, *m_pShaperL, *m_pDelayL, *m_pPeakL, *m_pMidsL,
            *m_pVolumeL};
}

float CKorvessa::processChain(const Chain& c, const FrameValues& values, float x)
{
    // A non-finite sample would circulate for good through the shaper's feedback path, so it
    // enters the chain as silence, as does anything below the noise floor.
    double v = 0.0;
    if (std::isfinite(x) && std::fabs(static_cast<double>(x)) >= kSilence) {
        const float trimmed = x * values.trim;
        if (std::isfinite(trimmed))
            v = trimmed;
    }

    double s;
    if (values.gateOn) {
        c.gate.process(values.driveGain * v);
        s = c.gate.getOutput();
    } else {
        s = values.driveGain * v;
    }

    c.incap.processSample(s);
    const double a = c.incap.getOutput();
    const double f = c.drive.getOutput();    // the feedback network's output of the last frame
    c.shaper.process(a - kFeedbackAmount * f);
    c.delay.process(c.shaper.getOutput());
    c.drive.processSample(c.shaper.getOutput());

    double m = c.delay.getOutput();
    if (values.peakOn) {
        c.peak.processSample(m);
        m = c.peak.getOutput() * kPeakMakeUp;
    }
    c.mids.processSample(m);
    c.volume.processSample(c.mids.getOutput());
    return static_cast<float>(c.volume.getOutput());
}

bool CKorvessa::processFrame(float* in, float* out, uint32_t inChannels, uint32_t outChannels)
{
    // Remember the processing thread: designs asked for on it never wait (controlChanged).
    const std::thread::id self = std::this_thread::get_id();
    if (m_audioThread.load(std::memory_order_relaxed) != self)
        m_audioThread.store(self, std::memory_order_relaxed);

    applySampleAccurateValues();
    advanceSmoothing();

    // The values this frame reads, each loaded once: the UI thread may write them meanwhile.
    FrameValues values;
    values.trim = loadShared(m_fTrim);
    values.driveGain = loadShared(m_fDriveGain);
    values.gateOn = loadShared(m_fNG2Threshold) > kGateOffDb;
    values.peakOn = loadShared(m_uPeak2) != 0;

    const bool mono = loadShared(m_uStereoMono) == kMono;
    const unsigned int leftRight = loadShared(m_uLeftRight);
    const float left = (mono && leftRight == kRight && inChannels != 1) ? in[1] : in[0];
    const float right = (mono && leftRight == kLeft) ? in[0] : in[1];

    out[0] = processChain(chain(false), values, left);
    out[1] = processChain(chain(true), values, right);
    return true;
}

void CKorvessa::updateDriveGain()
{
    // Both threads may recompute it at once: as for the gates, whoever stores last looks
    // again and recomputes from values that changed meanwhile.
    for (int pass = 0; pass < kMaxSettingPasses; ++pass) {
        const unsigned int plus = loadShared(m_uPlus);
        const float distortion = loadShared(m_fDistortion);
        const float boost = loadShared(m_fBoost);
        const float push = loadShared(m_fPush1);
        float k;
        if (plus == 0)
            k = distortion * m_fDriveScale;
        else if (plus == 1)
            k = distortion * m_fDriveScale * m_fPlusGain;
        else
            return;
        storeShared(m_fDriveGain, static_cast<float>(k * (boost * 0.4 + push)));
        if (plus == loadShared(m_uPlus) && distortion == loadShared(m_fDistortion) &&
            boost == loadShared(m_fBoost) && push == loadShared(m_fPush1))
            break;
    }
}

bool CKorvessa::mayWaitForDesigns() const
{
    return std::this_thread::get_id() != m_audioThread.load(std::memory_order_relaxed);
}

CKorvessa::ScratchLease::ScratchLease(CKorvessa& owner, bool mayWait)
    : m_rOwner(owner), m_nIndex(mayWait ? 1 : 0)
{
    std::atomic<bool>* busy = owner.m_abScratchBusy;
    for (;;) {
        if (!busy[m_nIndex].exchange(true, std::memory_order_acquire))
            return;
        // Only a processing thread that found its own taken looks at the other one; other
        // threads (the UI thread, a host's helper) wait for theirs in turn.
        if (!mayWait && !busy[1].exchange(true, std::memory_order_acquire)) {
            m_nIndex = 1;
            return;
        }
        std::this_thread::yield();
    }
}

CKorvessa::ScratchLease::~ScratchLease()
{
    m_rOwner.m_abScratchBusy[m_nIndex].store(false, std::memory_order_release);
}

void CKorvessa::designMids(bool withWindowAndGain)
{
    const bool mayWait = mayWaitForDesigns();
    const ScratchLease lease(*this, mayWait);
    CDesignScratch& scratch = lease.scratch();
    for (CMidsFilter* f : {m_pMidsL.get(), m_pMidsR.get()})
        f->designExclusively([this, f, withWindowAndGain, &scratch] {
            f->setDesignScratch(scratch);
            f->calculateIR(static_cast<int>(loadShared(m_uTSType)),
                           static_cast<int>(loadShared(m_uGuitarType)), loadShared(m_fMids),
                           m_nSampleRate);
            if (withWindowAndGain)
                setWindowAndGain(*f);
        }, mayWait);
}

void CKorvessa::designIncap(int incapFilter, double incapCut, bool withWindowAndGain)
{
    const bool mayWait = mayWaitForDesigns();
    const ScratchLease lease(*this, mayWait);
    CDesignScratch& scratch = lease.scratch();
    for (CInputCapFilter* f : {m_pIncapL.get(), m_pIncapR.get()})
        f->designExclusively([this, f, incapFilter, incapCut, withWindowAndGain, &scratch] {
            f->setDesignScratch(scratch);
            // A negative switch stands for the current "IncapFilter" and "Incap Cut".
            const bool current = incapFilter < 0;
            f->calculateIR(0, static_cast<int>(loadShared(m_uGuitarType)),
                           current ? static_cast<int>(loadShared(m_uIncapFilter)) : incapFilter,
                           current ? double(loadShared(m_fIncapCut)) : incapCut, m_nSampleRate);
            if (withWindowAndGain)
                setWindowAndGain(*f);
        }, mayWait);
}

void CKorvessa::designPeakAndDrive(bool withWindowAndGain)
{
    const bool mayWait = mayWaitForDesigns();
    const ScratchLease lease(*this, mayWait);
    CDesignScratch& scratch = lease.scratch();
    const auto design = [&](CDriveFilter* f, int circuit) {
        f->designExclusively([this, f, circuit, withWindowAndGain, &scratch] {
            f->setDesignScratch(scratch);
            f->calculateIR(circuit, static_cast<int>(loadShared(m_uGuitarType)),
                           loadShared(m_fDistortion), loadShared(m_fVariCap), m_nSampleRate);
            if (withWindowAndGain)
                setWindowAndGain(*f);
        }, mayWait);
    };
    design(m_pPeakL.get(), kPeakCircuit);
    design(m_pPeakR.get(), kPeakCircuit);
    design(m_pDriveL.get(), kDriveCircuit);
    design(m_pDriveR.get(), kDriveCircuit);
}

void CKorvessa::designVolume(bool withWindowAndGain)
{
    const bool mayWait = mayWaitForDesigns();
    const ScratchLease lease(*this, mayWait);
    CDesignScratch& scratch = lease.scratch();
    for (CVolumeFilter* f : {m_pVolumeL.get(), m_pVolumeR.get()})
        f->designExclusively([this, f, withWindowAndGain, &scratch] {
            f->setDesignScratch(scratch);
            f->calculateIR(0, static_cast<int>(loadShared(m_uGuitarType)), loadShared(m_fVolume),
                           m_nSampleRate);
            if (withWindowAndGain)
                setWindowAndGain(*f);
        }, mayWait);
}

void CKorvessa::setWindowAndGain(CCircuitFilter& f)
{
    f.setDecayWindow(0.0, m_nSampleRate);
    f.setGain(1.0);
}

void CKorvessa::setGateParameters()
{
    // Both threads may set the gates at once. Whoever stores last looks again: values that
    // changed meanwhile are set once more (a bounded number of times), so the gates end with
    // the newest ones.
    for (int pass = 0; pass < kMaxSettingPasses; ++pass) {
        const float attack = loadShared(m_fAttackMsec);
        const float release = loadShared(m_fReleaseMsec);
        const float threshold = loadShared(m_fNG2Threshold);
        m_pGateL->setParameters(attack, release, m_nSampleRate, threshold);
        m_pGateR->setParameters(attack, release, m_nSampleRate, threshold);
        if (attack == loadShared(m_fAttackMsec) && release == loadShared(m_fReleaseMsec) &&
            threshold == loadShared(m_fNG2Threshold))
            break;
    }
}

void CKorvessa::designAll(int incapFilter, double incapCut)
{
    designMids(true);
    designIncap(incapFilter, incapCut, true);
    designPeakAndDrive(true);
    designVolume(true);

    setGateParameters();

    m_pDelayL->reset(kDelaySamples, 0.0, 100.0);
    m_pDelayR->reset(kDelaySamples, 0.0, 100.0);

    updateDriveGain();
}

bool CKorvessa::setUp()
{
    // Flush denormal results to zero and treat denormal inputs as zero on the creating
    // thread; the setting stays.
    korvessa::platform::flushDenormals();
    m_pShaperL->reset();
    m_pShaperR->reset();
    // The input stage starts from its initial switch and cut (NORMAL, 1.0).
    designAll(0, 1.0);
    return true;
}

bool CKorvessa::prepare()
{
    m_pShaperL->selectCurve(0);
    m_pShaperR->selectCurve(0);
    designAll(static_cast<int>(loadShared(m_uIncapFilter)), loadShared(m_fIncapCut));
    return CPlugIn::prepare();
}

bool CKorvessa::controlChanged(uint32_t controlId)
{
    switch (controlId) {
    case kDistortion:
    case kVariCap:
        designPeakAndDrive(false);
        updateDriveGain();
        break;
    case kPush1:
    case kBoost:
    case kPlus:
        updateDriveGain();
        break;
    case kVolume:
        designVolume(false);
        break;
    case kMids:
    case kTSType:
        designMids(false);
        break;
    case kGuitarType:
        designMids(false);
        designIncap(-1, 0.0, false);
        designPeakAndDrive(false);
        designVolume(false);
        break;
    case kAttack:
    case kRelease:
    case kThreshold:
        setGateParameters();
        break;
    case kIncapFilter:
    case kIncapCut:
        designIncap(-1, 0.0, false);
        break;
    default:
        // Push2, Trim, Peak2, StereoMono, LeftRight, SlopeShift (read per frame or not at
        // all) and the buttons 50..52.
        break;
    }
    return true;
}
