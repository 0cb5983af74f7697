#include "korvessa.h"

#include <new>
#include <type_traits>

namespace {
// Every convolution stage: 2048 designed taps, all convolved, 64-sample partitions, no offset.
constexpr int kDesignLength = 2048;
constexpr int kConvolvedLength = 2048;
constexpr int kBlockSize = 64;
constexpr int kResponseOffset = 0;
constexpr int kDelaySamples = 128;
} // namespace

// Components in a fixed order; a failure frees those already made (they are owned by
// unique_ptr members) and the base before the exception leaves.
CKorvessa::CKorvessa()
{
    const int fs = m_nSampleRate;
    m_pShaperL = std::make_unique<CWaveShaper>(CWaveShaper::kPointCount);
    m_pShaperR = std::make_unique<CWaveShaper>(CWaveShaper::kPointCount);
    // The circuit stages, all of the engine's one size. Their designs run one at a time on
    // each thread, so two scratches serve all ten, each stage's own going as soon as it is made.
    for (auto& scratch : m_apScratch)
        scratch = std::make_unique<CDesignScratch>(kDesignLength);
    const auto makeStage = [this, fs](auto& stage) {
        using Stage = typename std::decay_t<decltype(stage)>::element_type;
        stage = std::make_unique<Stage>(fs, kDesignLength, kConvolvedLength, kBlockSize, kResponseOffset);
        stage->setDesignScratch(*m_apScratch[1]);
    };
    makeStage(m_pMidsL);
    makeStage(m_pMidsR);
    makeStage(m_pIncapL);
    makeStage(m_pIncapR);
    makeStage(m_pPeakL);
    makeStage(m_pPeakR);
    makeStage(m_pDriveL);
    makeStage(m_pDriveR);
    makeStage(m_pVolumeL);
    makeStage(m_pVolumeR);
    m_pGateL = std::make_unique<CNoiseGate>();
    m_pGateR = std::make_unique<CNoiseGate>();
    // The delay is always 128 samples, at every rate: its buffer holds that and no more (a
    // buffer for a second of delay would cost 1.4 MB per pedal and no sound).
    m_pDelayL = std::make_unique<CFeedbackDelay>(kDelaySamples, kDelaySamples, 0.0, 100.0);
    m_pDelayR = std::make_unique<CFeedbackDelay>(kDelaySamples, kDelaySamples, 0.0, 100.0);

    // The left chain runs before the right one every frame, so each left stage is stepped
    // just before its right one: the left stage runs the block work of both, and the pair
    // shares the response spectra that its designs make equal. The pairs spread that work
    // at different phases, so that their heaviest pieces fall on different samples.
    CCircuitFilter* const firsts[] = {m_pIncapL.get(), m_pDriveL.get(), m_pPeakL.get(), m_pMidsL.get(),
                                      m_pVolumeL.get()};
    CCircuitFilter* const seconds[] = {m_pIncapR.get(), m_pDriveR.get(), m_pPeakR.get(), m_pMidsR.get(),
                                       m_pVolumeR.get()};
    for (int i = 0; i < 5; ++i)
    {
        firsts[i]->pairWith(*seconds[i]);
        firsts[i]->setSchedulePhase(i / 5.0);
    }

    m_fDriveGain = 0.6f;
    m_fPlusGain = 1.6f;
    m_fDriveScale = 2.5f;

    buildControls();

    m_bUseEditor = true;
    m_bOutputOnly = false;
    m_bWantAllMidi = false;
}

// The components go with their unique_ptr members; the base then releases the control list.
CKorvessa::~CKorvessa() = default;

CPlugIn* createPlugIn()
{
    // Construction allocates; a failure anywhere in it yields no plug-in.
    try
    {
        return new CKorvessa();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
