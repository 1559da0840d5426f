#!/bin/bash
# Remakes the screenshots (540 x 960) with the driver: the gym at rest, in the combo, with the
# notice, and the meta screens.
# usage: docs/screenshots/make.sh build/release/ringforge docs/screenshots
B=$1; O=$2; D=$(mktemp -d)
echo '{"cmd":"setpref","key":"TutorialShow","type":"int","value":1}
{"cmd":"quit"}' | $B --data-dir $D --seed 1 drive --fresh >/dev/null 2>&1
cp -r $D $D.notice
{
echo '{"cmd":"advance","seconds":4}'
echo '{"cmd":"click","path":"Canvas/TapArea"}'
echo '{"cmd":"step","frames":12}'
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/gym-rest.png\"}"
for i in $(seq 1 30); do echo '{"cmd":"click","path":"Canvas/TapArea"}'; echo '{"cmd":"step","frames":1}'; done
echo '{"cmd":"step","frames":20}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnPowerfull"}'
echo "{\"cmd\":\"advance\",\"seconds\":${COMBO_T:-0.9}}"
echo '{"cmd":"inspect","path":"Player"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/gym-combo.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $D --seed 1 drive --render 2>/dev/null | grep -o 'CurrentState":[0-9]\|"file":"[^"]*"'
{
echo '{"cmd":"advance","seconds":4}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnAtk"}'
echo "{\"cmd\":\"advance\",\"seconds\":${NOTICE_T:-0.5}}"
echo '{"cmd":"inspect","path":"NotiBanner/TxtDes"}'
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/gym-notice.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $D.notice --seed 1 --ad-fill never drive --render 2>/dev/null | grep -o '"text":"[^"]*"\|"file":"[^"]*"'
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
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/wheel-spin.png\"}"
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
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/shop-outfit.png\"}"
echo '{"cmd":"click","path":"Canvas/SkinShop/Sheet/BtnBack"}'
echo '{"cmd":"click","path":"Canvas/Hud/BtnCollection"}'
echo '{"cmd":"advance","seconds":0.3}'
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/collection.png\"}"
echo '{"cmd":"click","path":"Canvas/Collection/Grid/Cell5/Unlocked"}'
echo '{"cmd":"advance","seconds":0.3}'
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/collection-formula.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $M --seed 1 drive --render 2>/dev/null | grep -o '"file":"[^"]*"'
T=$(mktemp -d)
{
echo '{"cmd":"advance","seconds":6}'
echo "{\"cmd\":\"advance\",\"seconds\":${HAND_T:-0.5}}"
echo "{\"cmd\":\"screenshot\",\"file\":\"$O/tutorial-hand.png\"}"
echo '{"cmd":"quit"}'
} | $B --data-dir $T --seed 1 drive --fresh --render 2>/dev/null | grep -o '"file":"[^"]*"'
rm -rf $D $D.notice $M $T
