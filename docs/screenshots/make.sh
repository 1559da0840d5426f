#!/bin/bash
# Remakes the screenshots (540 x 960) with the driver: the gym at rest, in the combo, with the
# notice; the run, the board during a drag with its locks, and the chest panel; the fight; the
# meta screens; the simulated rewarded ad.
# usage: docs/screenshots/make.sh build/release/ringforge docs/screenshots
if [ $# -ne 2 ] || [ ! -x "$1" ] || [ ! -d "$2" ]; then
    echo "usage: $0 RINGFORGE OUT_FOLDER   (e.g. $0 build/release/ringforge docs/screenshots)" >&2
    echo "  RINGFORGE: the built game (with a renderer); OUT_FOLDER: an existing folder for the PNGs" >&2
    exit 2
fi
B=$1; O=$2; D=$(mktemp -d)
echo '{"cmd":"setpref","key":"TutorialShow","type":"int","value":1}
{"cmd":"quit"}' | $B --data-dir $D --seed 1 drive --fresh >/dev/null 2>&1
cp -r $D $D.notice
{
echo '{"cmd":"advance","seconds":4}'
echo '{"cmd":"click","path":"Canvas/TapArea"}'
echo '{"cmd":"step","frames":12}'
echo "{\"cmd\":\"screenshot\",\"file\":\"gym-rest.png\"}"
for i in $(seq 1 30); do echo '{"cmd":"click","path":"Canvas/TapArea"}'; echo '{"cmd":"step","frames":1}'; done
echo '{"cmd":"step","frames":20}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnPowerfull"}'
echo "{\"cmd\":\"advance\",\"seconds\":${COMBO_T:-0.9}}"
echo '{"cmd":"inspect","path":"Player"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"gym-combo.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $D --seed 1 drive --render 2>/dev/null | grep -o 'CurrentState":[0-9]\|"file":"[^"]*"'
{
echo '{"cmd":"advance","seconds":4}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnAtk"}'
echo "{\"cmd\":\"advance\",\"seconds\":${NOTICE_T:-0.5}}"
echo '{"cmd":"inspect","path":"NotiBanner/TxtDes"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"gym-notice.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $D.notice --seed 1 --ad-fill never drive --render 2>/dev/null | grep -o '"text":"[^"]*"\|"file":"[^"]*"'
# The run: a new player's first seconds on the road, the enemy coming closer.
R=$(mktemp -d)
{
echo '{"cmd":"advance","seconds":3.4}'
echo "{\"cmd\":\"screenshot\",\"file\":\"run.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $R --seed 1 drive --fresh --render 2>/dev/null | grep -o '"file":"[^"]*"'
# The second level's board: a Jump Rope held over the board; the Hand Wraps it cannot merge
# with shows its lock.
echo '{"cmd":"setpref","key":"TutorialShow","type":"int","value":1}
{"cmd":"setpref","key":"LevelCurrent","type":"int","value":1}
{"cmd":"quit"}' | $B --data-dir $R.board --seed 1 drive --fresh >/dev/null 2>&1
{
echo '{"cmd":"advance","seconds":3}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnFight"}'
echo '{"cmd":"advance","seconds":3.5}'
echo '{"cmd":"press","path":"Canvas/Hud/MergeDisplay/MergeArea/Slot1/#0"}'
for y in 1560 1540 1520 1500; do echo "{\"cmd\":\"pointer\",\"x\":610,\"y\":$y,\"down\":true}"; done
echo '{"cmd":"find","path":"Canvas/Hud/MergeDisplay/LockArea/Slot0/Lock"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"run-drag.png\"}"
echo '{"cmd":"release"}'
echo '{"cmd":"quit"}'
} | $B --data-dir $R.board --seed 1 drive --render 2>/dev/null | grep -o '"activeInHierarchy":[a-z]*\|"file":"[^"]*"'
# The chest panel: content whose first level opens with a chest.
cp -r "$(dirname "$0")/../../data" $R.content
python3 - "$R.content/levels.json" <<'PY'
import json, sys
p = sys.argv[1]; d = json.load(open(p)); l = d["levels"][0]
l.update(dataSpawn=["chest", "enemy"], materialPerRound=[2, 1], dataItem=[3, 4, 11], listReward=[[5, 9, 27]])
json.dump(d, open(p, "w"), indent=1)
PY
{
echo '{"cmd":"advance","seconds":6.5}'
echo "{\"cmd\":\"screenshot\",\"file\":\"run-chest.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $R.chest --seed 1 drive --fresh --content $R.content --render 2>/dev/null | grep -o '"file":"[^"]*"'
# The driver writes screenshots into its data folder.
cp $D/gym-rest.png $D/gym-combo.png $D.notice/gym-notice.png $R/run.png $R.board/run-drag.png $R.chest/run-chest.png $O/
rm -rf $D $D.notice $R $R.board $R.chest $R.content
# The fight (scene 2, level 1): a punch landing, the revive panel, the win panel.
F=$(mktemp -d)
ARM='{"cmd":"advance","seconds":7}
{"cmd":"drag","from":{"path":"Canvas/Hud/MergeDisplay/MergeArea/Slot0/#0"},"to":{"path":"Canvas/Hud/MergeDisplay/MergeArea/Slot1"},"frames":12}
{"cmd":"drag","from":{"path":"Canvas/Hud/MergeDisplay/MergeArea/Slot1/#0"},"to":{"path":"Canvas/Hud/MergeDisplay/WeaponSlot"},"frames":12}'
{
echo "$ARM"
echo '{"cmd":"advance","seconds":0.6}'
echo '{"cmd":"click","path":"Canvas/Hud/FightinArea/BtnPunch"}'
echo "{\"cmd\":\"step\",\"frames\":${PUNCH_FRAMES:-19}}"
echo "{\"cmd\":\"screenshot\",\"file\":\"fight-punch.png\"}"
# The first enemy has 270 health: punches with pauses until he is knocked out, whatever his blocks.
for i in $(seq 1 ${WIN_PUNCHES:-75}); do echo '{"cmd":"click","path":"Canvas/Hud/FightinArea/BtnPunch"}'; echo '{"cmd":"advance","seconds":0.3}'; done
echo '{"cmd":"advance","seconds":1.5}'
echo '{"cmd":"find","path":"Canvas/WinPanel"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"fight-win.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $F --seed 1 drive --fresh --render 2>/dev/null | grep -o '"file":"[^"]*"\|"name":"WinPanel"'
{
echo "$ARM"
# Undefended, the boxer falls to the first enemy's punches within 15 s; the revive countdown runs.
echo "{\"cmd\":\"advance\",\"seconds\":${REVIVE_T:-15}}"
echo '{"cmd":"find","path":"Canvas/RevivePanel"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"fight-revive.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $F.lose --seed 1 drive --fresh --render 2>/dev/null | grep -o '"file":"[^"]*"\|"activeInHierarchy":[a-z]*'
cp $F/fight-punch.png $F/fight-win.png $F.lose/fight-revive.png $O/
rm -rf $F $F.lose
# The meta screens: the wheel mid-spin, the shop with an outfit worn, the collection with its
# formula panel, and a fresh install's first merge with the tutorial hand.
M=$(mktemp -d)
echo '{"cmd":"setpref","key":"TutorialShow","type":"int","value":1}
{"cmd":"setpref","key":"Gem","type":"string","value":"420"}
{"cmd":"setpref","key":"MergeItemById3","type":"int","value":3}
{"cmd":"setpref","key":"MergeItemById4","type":"int","value":4}
{"cmd":"setpref","key":"MergeItemById5","type":"int","value":5}
{"cmd":"setpref","key":"MergeItemById11","type":"int","value":11}
{"cmd":"quit"}' | $B --data-dir $M --seed 1 drive --fresh >/dev/null 2>&1
{
echo '{"cmd":"advance","seconds":4}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnWheel"}'
echo '{"cmd":"advance","seconds":1.2}'
echo '{"cmd":"click","path":"Canvas/LuckyWheel/Window/BtnFree"}'
echo "{\"cmd\":\"advance\",\"seconds\":${SPIN_T:-1.4}}"
echo "{\"cmd\":\"screenshot\",\"file\":\"wheel-spin.png\"}"
echo '{"cmd":"advance","seconds":4}'
echo '{"cmd":"click","path":"Canvas/LuckyWheel/Window/BtnClose"}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnShop"}'
echo '{"cmd":"click","path":"Canvas/SkinShop/Sheet/Page0/Item2/Btns/BtnAds"}'
echo '{"cmd":"click","path":"Canvas/SkinShop/Sheet/Tabs/Tab2"}'
echo '{"cmd":"click","path":"Canvas/SkinShop/Sheet/Page2/Item2/Btns/BtnAds"}'
echo '{"cmd":"click","path":"Canvas/SkinShop/Sheet/Tabs/Tab1"}'
echo '{"cmd":"click","path":"Canvas/SkinShop/Sheet/Page1/Item2/Btns/BtnAds"}'
echo '{"cmd":"click","path":"Canvas/SkinShop/Sheet/Tabs/Tab3"}'
echo '{"cmd":"click","path":"Canvas/SkinShop/Sheet/Page3/Item1/Btns/BtnAds"}'
echo '{"cmd":"advance","seconds":0.6}'
echo "{\"cmd\":\"screenshot\",\"file\":\"shop-outfit.png\"}"
echo '{"cmd":"click","path":"Canvas/SkinShop/Sheet/BtnBack"}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnCollection"}'
echo '{"cmd":"advance","seconds":0.3}'
echo "{\"cmd\":\"screenshot\",\"file\":\"collection.png\"}"
echo '{"cmd":"click","path":"Canvas/Collection/Grid/Cell5/Unlocked"}'
echo '{"cmd":"advance","seconds":0.3}'
echo "{\"cmd\":\"screenshot\",\"file\":\"collection-formula.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $M --seed 1 drive --render 2>/dev/null | grep -o '"file":"[^"]*"'
T=$(mktemp -d)
{
echo '{"cmd":"advance","seconds":6}'
echo "{\"cmd\":\"advance\",\"seconds\":${HAND_T:-0.5}}"
echo "{\"cmd\":\"screenshot\",\"file\":\"tutorial-hand.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $T --seed 1 drive --fresh --render 2>/dev/null | grep -o '"file":"[^"]*"'
cp $M/wheel-spin.png $M/shop-outfit.png $M/collection.png $M/collection-formula.png $T/tutorial-hand.png $O/
rm -rf $M $T
# The simulated rewarded ad over the gym: a returning player's free upgrade asks for one.
A=$(mktemp -d)
echo '{"cmd":"setpref","key":"TutorialShow","type":"int","value":1}
{"cmd":"quit"}' | $B --data-dir $A --seed 1 drive --fresh >/dev/null 2>&1
{
echo '{"cmd":"advance","seconds":4}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnAtk"}'
echo '{"cmd":"advance","seconds":1.2}'
echo "{\"cmd\":\"screenshot\",\"file\":\"rewarded-ad.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $A --seed 1 drive --render 2>/dev/null | grep -o '"file":"[^"]*"'
cp $A/rewarded-ad.png $O/
rm -rf $A
