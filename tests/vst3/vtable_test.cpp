// SPDX-License-Identifier: MIT
// The vtable slot of every method that the plug-in implements or calls, as the interface
// publishes it, read from the member pointers the compiler makes for this target.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vst3/interface.h"

namespace {

using namespace vst3;

// A pointer to a virtual member holds the slot's byte offset in the vtable: plus one in
// the generic C++ ABI (x86_64), with the virtual bit in the adjustment on ARM.
template <typename Method>
long slotOf(Method method)
{
    // The two words of a member function pointer in the Itanium C++ ABI. The language has no cast
    // from a member pointer to an integer, so the bytes are read through a struct of the same
    // shape.
    struct Representation {
        // For a non-virtual method this word is the function's address; for a virtual one it
        // encodes the slot, which is what the test is after.
        uintptr_t pointer;
        // The correction applied to this at a call. ARM stores it doubled, which frees the lowest
        // bit to mark a virtual method; on x86_64 it is a plain byte offset and is not read here.
        ptrdiff_t adjustment;
    };
    // Stops the build on an ABI whose member pointers are not two words, where the copy below
    // would read the wrong bytes.
    static_assert(sizeof(Method) == sizeof(Representation));
    Representation representation;
    // Copying the bytes keeps within the aliasing rules, which reading method through a cast
    // pointer would break.
    std::memcpy(&representation, &method, sizeof representation);
#if defined(__arm__) || defined(__aarch64__)
    // The lowest bit of a code address can be set on 32-bit ARM, where it selects Thumb, so the
    // mark sits in the adjustment instead. A clear bit means the method is not virtual; -1 equals
    // no expected slot, so its row fails.
    if ((representation.adjustment & 1) == 0) return -1;
    // The offset carries no mark here and is divided as it stands: slot 5 is 40 / 8 with 64-bit
    // pointers and 20 / 4 with 32-bit ones.
    return static_cast<long>(representation.pointer / sizeof(void*));
#else
    // This ABI counts on even function addresses, so an odd word can only be an offset plus one.
    // An even word belongs to a non-virtual method and gives -1.
    if ((representation.pointer & 1) == 0) return -1;
    // IBStream::seek, for one, holds 41: (41 - 1) / 8 is slot 5, the number its row expects.
    return static_cast<long>((representation.pointer - 1) / sizeof(void*));
#endif
}

// Slots count on from the base interface. FUnknown fills 0 to 2, so an interface directly on it
// starts at 3; IPluginBase adds 3 and 4, so the methods of IComponent and IEditController start at
// 5, and IPluginFactory2 goes on at 7 after IPluginFactory's 6. Inserting, removing or reordering
// a virtual method shifts the slots behind it, and a caller built against the published order
// would then reach the wrong function.
TEST(Vst3Interface, MethodsSitInThePublishedSlots)
{
    const struct {
        // Printed when the row fails. The interface is named where the method's name alone would
        // not do, as with getState, which IComponent and IEditController both have.
        const char* method;
        // Measured while the table is built: 0 or more for a virtual method, -1 for any other.
        long slot;
        // Written as a literal, so a changed declaration cannot move the expectation along with
        // the measured slot.
        long expected;
    } cases[] = {
        {"queryInterface", slotOf(&FUnknown::queryInterface), 0},
        {"addRef", slotOf(&FUnknown::addRef), 1},
        {"release", slotOf(&FUnknown::release), 2},
        {"IBStream::read", slotOf(&IBStream::read), 3},
        {"IBStream::write", slotOf(&IBStream::write), 4},
        {"IBStream::seek", slotOf(&IBStream::seek), 5},
        {"IBStream::tell", slotOf(&IBStream::tell), 6},
        {"initialize", slotOf(&IPluginBase::initialize), 3},
        {"terminate", slotOf(&IPluginBase::terminate), 4},
        {"getFactoryInfo", slotOf(&IPluginFactory::getFactoryInfo), 3},
        {"countClasses", slotOf(&IPluginFactory::countClasses), 4},
        {"getClassInfo", slotOf(&IPluginFactory::getClassInfo), 5},
        {"createInstance", slotOf(&IPluginFactory::createInstance), 6},
        {"getClassInfo2", slotOf(&IPluginFactory2::getClassInfo2), 7},
        {"getControllerClassId", slotOf(&IComponent::getControllerClassId), 5},
        {"setIoMode", slotOf(&IComponent::setIoMode), 6},
        {"getBusCount", slotOf(&IComponent::getBusCount), 7},
        {"getBusInfo", slotOf(&IComponent::getBusInfo), 8},
        {"getRoutingInfo", slotOf(&IComponent::getRoutingInfo), 9},
        {"activateBus", slotOf(&IComponent::activateBus), 10},
        {"setActive", slotOf(&IComponent::setActive), 11},
        {"IComponent::setState", slotOf(&IComponent::setState), 12},
        {"IComponent::getState", slotOf(&IComponent::getState), 13},
        {"setBusArrangements", slotOf(&IAudioProcessor::setBusArrangements), 3},
        {"getBusArrangement", slotOf(&IAudioProcessor::getBusArrangement), 4},
        {"canProcessSampleSize", slotOf(&IAudioProcessor::canProcessSampleSize), 5},
        {"getLatencySamples", slotOf(&IAudioProcessor::getLatencySamples), 6},
        {"setupProcessing", slotOf(&IAudioProcessor::setupProcessing), 7},
        {"setProcessing", slotOf(&IAudioProcessor::setProcessing), 8},
        {"process", slotOf(&IAudioProcessor::process), 9},
        {"getTailSamples", slotOf(&IAudioProcessor::getTailSamples), 10},
        {"getProcessContextRequirements", slotOf(&IProcessContextRequirements::getProcessContextRequirements), 3},
        {"setComponentState", slotOf(&IEditController::setComponentState), 5},
        {"IEditController::setState", slotOf(&IEditController::setState), 6},
        {"IEditController::getState", slotOf(&IEditController::getState), 7},
        {"getParameterCount", slotOf(&IEditController::getParameterCount), 8},
        {"getParameterInfo", slotOf(&IEditController::getParameterInfo), 9},
        {"getParamStringByValue", slotOf(&IEditController::getParamStringByValue), 10},
        {"getParamValueByString", slotOf(&IEditController::getParamValueByString), 11},
        {"normalizedParamToPlain", slotOf(&IEditController::normalizedParamToPlain), 12},
        {"plainParamToNormalized", slotOf(&IEditController::plainParamToNormalized), 13},
        {"getParamNormalized", slotOf(&IEditController::getParamNormalized), 14},
        {"setParamNormalized", slotOf(&IEditController::setParamNormalized), 15},
        {"setComponentHandler", slotOf(&IEditController::setComponentHandler), 16},
        {"createView", slotOf(&IEditController::createView), 17},
        {"beginEdit", slotOf(&IComponentHandler::beginEdit), 3},
        {"performEdit", slotOf(&IComponentHandler::performEdit), 4},
        {"endEdit", slotOf(&IComponentHandler::endEdit), 5},
        {"restartComponent", slotOf(&IComponentHandler::restartComponent), 6},
        {"IHostApplication::getName", slotOf(&IHostApplication::getName), 3},
        {"IHostApplication::createInstance", slotOf(&IHostApplication::createInstance), 4},
        {"getParameterId", slotOf(&IParamValueQueue::getParameterId), 3},
        {"getPointCount", slotOf(&IParamValueQueue::getPointCount), 4},
        {"getPoint", slotOf(&IParamValueQueue::getPoint), 5},
        {"addPoint", slotOf(&IParamValueQueue::addPoint), 6},
        {"IParameterChanges::getParameterCount", slotOf(&IParameterChanges::getParameterCount), 3},
        {"getParameterData", slotOf(&IParameterChanges::getParameterData), 4},
        {"addParameterData", slotOf(&IParameterChanges::addParameterData), 5},
        {"getUnitCount", slotOf(&IUnitInfo::getUnitCount), 3},
        {"getUnitInfo", slotOf(&IUnitInfo::getUnitInfo), 4},
        {"getProgramListCount", slotOf(&IUnitInfo::getProgramListCount), 5},
        {"getProgramListInfo", slotOf(&IUnitInfo::getProgramListInfo), 6},
        {"getProgramName", slotOf(&IUnitInfo::getProgramName), 7},
        {"getProgramInfo", slotOf(&IUnitInfo::getProgramInfo), 8},
        {"hasProgramPitchNames", slotOf(&IUnitInfo::hasProgramPitchNames), 9},
        {"getProgramPitchName", slotOf(&IUnitInfo::getProgramPitchName), 10},
        {"getSelectedUnit", slotOf(&IUnitInfo::getSelectedUnit), 11},
        {"selectUnit", slotOf(&IUnitInfo::selectUnit), 12},
        {"getUnitByBus", slotOf(&IUnitInfo::getUnitByBus), 13},
        {"setUnitProgramData", slotOf(&IUnitInfo::setUnitProgramData), 14},
        {"isPlatformTypeSupported", slotOf(&IPlugView::isPlatformTypeSupported), 3},
        {"attached", slotOf(&IPlugView::attached), 4},
        {"removed", slotOf(&IPlugView::removed), 5},
        {"onWheel", slotOf(&IPlugView::onWheel), 6},
        {"onKeyDown", slotOf(&IPlugView::onKeyDown), 7},
        {"onKeyUp", slotOf(&IPlugView::onKeyUp), 8},
        {"getSize", slotOf(&IPlugView::getSize), 9},
        {"onSize", slotOf(&IPlugView::onSize), 10},
        {"onFocus", slotOf(&IPlugView::onFocus), 11},
        {"setFrame", slotOf(&IPlugView::setFrame), 12},
        {"canResize", slotOf(&IPlugView::canResize), 13},
        {"checkSizeConstraint", slotOf(&IPlugView::checkSizeConstraint), 14},
        {"resizeView", slotOf(&IPlugFrame::resizeView), 3},
        {"setContentScaleFactor", slotOf(&IPlugViewContentScaleSupport::setContentScaleFactor), 3},
        {"onFDIsSet", slotOf(&IEventHandler::onFDIsSet), 3},
        {"onTimer", slotOf(&ITimerHandler::onTimer), 3},
        {"registerEventHandler", slotOf(&IRunLoop::registerEventHandler), 3},
        {"unregisterEventHandler", slotOf(&IRunLoop::unregisterEventHandler), 4},
        {"registerTimer", slotOf(&IRunLoop::registerTimer), 5},
        {"unregisterTimer", slotOf(&IRunLoop::unregisterTimer), 6},
    };
    // EXPECT goes on after a failure, so one run names every method that moved. A method inserted
    // by mistake shows as a run of rows, each one slot too high.
    for (const auto& each : cases) EXPECT_EQ(each.slot, each.expected) << each.method;
}

}  // namespace
