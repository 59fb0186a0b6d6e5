-- Findings of the fuzzer, each fixed: `script_fuzz --findings` replays every
-- one (round `round` of seed `seed` up to case `case`) and must come through
-- without a crash, a sanitizer report or a call or frame past the time limit. The
-- functions a seed calls depend on the functions the host has, so an old
-- entry replays a round of the same seed rather than the same call (a
-- composition depends on the seed and the easing classes only, and keeps
-- its case); the fix of each has a unit test of its own as well (see the
-- note).
return {
  {seed = 1, round = 1, case = 41, note = "cc.ParticlePool.__gc(point, '', NaN): class events called as " ..
   "functions (ScriptSafetyTest.ClassEventsCalledAsFunctionsAreHarmless)"},
  {seed = 1, round = 1, case = 2735, note = "tolua.inherit({1,2,3}, ...) stored into argument 1 unchecked"},
  {seed = 1, round = 1, case = 2546, note = "cc.PolygonInfo['.collector'](io.stdout, ...) deleted a foreign userdata"},
  {seed = 1, round = 17, case = 2476, note = "cc.ActionManager.__newindex(io.stdout, ...) on a foreign userdata"},
  {seed = 1, round = 17, case = 4000, note = "tolua.setpeer(io.stdout, ...): the io library's collector then " ..
   "crashed at the state's close"},
  {seed = 1, round = 22, case = 1055, note = "tolua.setpeer(object, non-table) corrupted the object's environment"},
  {seed = 1, round = 91, case = 3138, note = "cc.Crypto:decodeBase64(nil) read a null string (CryptoTest)"},
  {seed = 1, round = 151, case = 704, note = "tolua.takeownership(sprite) then sprite:__gc() freed an engine " ..
   "object in the scene (also: a node added below its own descendant, NodeTest)"},
  {seed = 1, round = 287, case = 1164, note = "ltn12.pump.all with an endless source: LuaSocket's loop by " ..
   "design, excluded"},
  {seed = 2, round = 28, case = 3178, note = "tolua.isnull(newproxy) read a pointer from a userdata of size 0 " ..
   "(sanitizer build)"},
  {seed = 3, round = 50, case = 3682, note = "CCArray:createWithCapacity(2^31) reserved gigabytes for a hint " ..
   "(ContainersTest)"},
  {seed = 1, round = 7, case = 1907, note = "cc.ParticleBatchNode.createWithTexture(class table, 3): the " ..
   "texture test wrote its error record through a null pointer (ScriptSafetyTest.ParticleBatchNodeFromNoTexture)"},
  {seed = 2, round = 1, case = 1376, note = "ccexp.AudioProfile['.collector'](io.stdout) deleted a foreign " ..
   "userdata as a profile (AudioEngineBindingsTest.CollectorLeavesWhatNoScriptOwns)"},
  {seed = 3, round = 13, case = 1857, note = "ccexp.AudioProfile['.collector'](nil): the type test passes nil " ..
   "(AudioEngineBindingsTest.CollectorLeavesWhatNoScriptOwns)"},
  {seed = 5, round = 30, case = 653, note = "cc.Node.removeAllChildren(page view) after its inner container " ..
   "was taken out: the view kept a freed pointer (UiEventBindingsTest.ScrollViewWorksAfterLosingItsInnerContainer)"},
  {seed = 6, round = 108, case = 1440, note = "tolua.takeownership(GL node in the scene): its collection deleted " ..
   "the node the scene still drew (HeadlessGlTest.NodeInTheSceneOutlivesItsCollectedUserdata)"},
  {seed = 9, round = 79, case = 2400, note = "the same GL node collection, met in another round"},
  {seed = 797278006, round = 34, case = 3615, note = "cc.Console.wait(console, 7): a pause of the engine thread " ..
   "by design, excluded"},
  {seed = 797278161, round = 247, case = 3389, note = "cc.Control.isTouchInside(control, nil) read through a null " ..
   "touch (conformance widgets)"},
  {seed = 20264, round = 179, case = 1478, note = "cc.GLView.setFrameZoomFactor(view, 2^53) overflowed the window " ..
   "size (GLViewImplTest.WindowWithContextZoomAndCloseHook)"},
  {seed = 36102, round = 150, case = 3302, note = "ccs.ArmatureDataManager.addArmatureFileInfoAsync(manager, nil, " ..
   "f) built a string from a null pointer (StudioBindingsTest.NilForANameIsAnEmptyName)"},
  {seed = 28183, round = 386, case = 3942, note = "the same nil name, met in another round"},
  {seed = 51940, round = 390, case = 4000, note = "tolua.takeownership(the engine's default audio profile): its " ..
   "collection freed the engine's profile (AudioEngineBindingsTest.CollectorLeavesWhatNoScriptOwns)"},
  {seed = 412952, round = 233, case = 3138, note = "cc.EventTouch.setTouches(event, array with a hole): the " ..
   "error record of the type test was never filled in (conformance events)"},
  {seed = 517681, round = 371, case = 750, note = "cc.RenderTexture:create(2^53, 2^31): the texture's byte count " ..
   "overflowed (conformance widgets)"},
  {seed = 622410, round = 157, case = 1194, note = "the same texture size, met in another round"},
  {seed = 727139, round = 83, case = 2415, note = "cc.ParticlePool.getActiveDataList after its particle system " ..
   "was destroyed (ExtensionBindingsTest.ParticlePoolListsActiveParticles)"},
  {seed = 2026, round = 426, case = 743, note = "ccui.Slider.loadProgressBarTexture after removeAllChildren: " ..
   "the slider kept freed images (conformance widgets)"},
  {seed = 5926, round = 184, case = 2073, note = "recorded for cc.Action.getOriginalTarget after the target was " ..
   "destroyed (conformance actions), a call the round no longer makes; its case 571, a composition whose frames " ..
   "draw a text field with the 70,000-character placeholder of case 567, ran past the limit in the sanitizer " ..
   "build while its frames were timed as one call (slow drawing there, no fault: each frame is timed by itself now)"},
  {seed = 9793, round = 28, case = 2014, note = "ccui.PageView.addPage(view, view): a page the tree refused " ..
   "was laid out inside itself without end (conformance widgets)"},
  {seed = 2026, round = 1, case = 2562, note = "a composition whose RemoveSelf stopped the spawn around it: the " ..
   "sequence started its next action on no node (CompositeRemovalTest, conformance actions)"},
}
