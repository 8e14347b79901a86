#!/usr/bin/env python3
# Writes the seed inputs of corpus/<target>/: each seed is the sequence of choices that the
# target's FuzzInput reads (FuzzInput.h), encoded the way it decodes them. Run it after a change
# to the order or the ranges of a target's choices; regression inputs are kept as found.
import os
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
# A value of integral(lo, hi): as many bytes as the range needs, big-endian.
def enc(lo, hi, v):
    r = hi - lo
    n = 0; seen = 0
    while seen < r:
        n += 1; seen = (seen << 8) | 0xFF
    x = (v - lo) % (1 << (8*max(n,1)))
    return x.to_bytes(n, 'big') if n else b''
def flag(b): return bytes([1 if b else 0])
def write(target, name, data):
    os.makedirs(f'{root}/{target}', exist_ok=True)
    open(f'{root}/{target}/{name}', 'wb').write(data)

# ---- ini ----
hand = (b"; Kestavo settings, edited by hand\r\n[SPEED]\r\nPlaySpeed: = 7\r\n\r\n[GENERAL]\r\nAlwaysHint:=0\r\n"
        b"MinimizeToTray:=1\r\nAlwaysOnTop:=0\r\n[AUTO-PLAY]\r\nAlwaysPlayAgain:=0\r\nPlayTime:=3\r\n[SOUND]\r\n"
        b"PlaySoundOnStart2:=1\r\nSoundFile:=\"C:\\Music\\a b.wav\"\r\n[GAME]\r\nend_onseason=9\r\n[BADGE]\r\n"
        b"Seasons:=1\r\nFlowers:=1\r\nAvail:=1\r\nhighlite:=1\r\n")
write('ini', 'hand-written', b'\x01' + hand)
write('ini', 'byte-order-mark', b'\x01' + b'\xef\xbb\xbf[SPEED]\nPlaySpeed:=4\n[BADGE]\nAvail:=1\n')
write('ini', 'empty', b'\x01')
write('ini', 'keys-without-colons', b'\x01' + b'[speed]\nplayspeed=3\nPLAYSPEED:=11\n[general]\nalwayshint: = 7 \n[[x]]\n=\n;=\n')
write('ini', 'sections-twice', b'\x01' + b'[GAME]\nend_onseason=2\n[GAME]\nend_onseason=3\nkey without equals\n[SOUND\nSoundFile:= \'q.wav\' \n')
values = (enc(-3,13,5) + flag(1)+flag(0)+flag(1)+flag(0) + enc(-1,6,2) + flag(1) + enc(-1,4,4)
          + flag(1)+flag(0)+flag(1)+flag(0))
sound = b'sounds/odd=name;#[x].wav'
write('ini', 'values-into-a-file', b'\x00' + values + enc(0,300,len(sound)) + sound + hand)
write('ini', 'values-into-nothing', b'\x00' + values + enc(0,300,0))

# ---- decide ----
def tile(x, y, face, layer=0, flags=0x600):  # free and present
    return (enc(0,0x7FF,flags) + flag(1) + enc(0,6,layer) + flag(0) + coord(x) + flag(0) + coord(y)
            + flag(1) + enc(0,3,ord(face)-65))
def coord(v):  # screen-sized
    return enc(0,7,1) + enc(-50,2000,v)
def board(tiles):
    return enc(0,6,0) + enc(0,48,len(tiles)) + b''.join(tiles)
def state(pos, length=40):
    out = enc(0,6,2) + enc(0,44,length)
    for i in range(length):
        out += enc(0,4,0 if i in pos else 2)
    return out
wait = enc(0,6,3)
def hints(pts):
    return enc(0,6,1) + enc(0,3,len(pts)) + b''.join(coord(x)+coord(y) for x,y in pts)
pair = [tile(100,10,'A'), tile(200,10,'A',1), tile(300,10,'B',2), tile(400,10,'B',2)]
write('decide', 'search-then-play', board(pair) + state({23,24}) + wait + state({23,24}))
write('decide', 'dialog-button', board(pair) + state({15,20}) + state({22}))
write('decide', 'season-ends-game', board(pair) + state({24,32}) + wait + state({24,31}))
write('decide', 'hint-points', board(pair) + hints([(150,60),(250,70)]) + state({23,24}) + wait + state({23,24}))
write('decide', 'no-move-hint-new-game', board([]) + state({23,24}) + wait + state({23,24}) + enc(0,6,4)+flag(1)+flag(1) + state({23,24}))
write('decide', 'short-states', state(set(), 0) + state({3}, 36) + state({36}, 37) + wait)
# A free tile beside a tile read as covered with no tile read on it, in the plan-ahead mode.
plan_ahead = enc(0,6,6) + flag(1)
unseen_cover = enc(0,0x7FF,0x408) + flag(1) + enc(0,5,0) + flag(0) + coord(140) + flag(0) + coord(100) + flag(0) + enc(0,255,ord('.'))
write('decide', 'plan-ahead-covered-with-nothing-on-it', plan_ahead + board([tile(100,100,'A'), unseen_cover]) + state({23,24}) + wait + state({23,24}))
write('decide', 'plan-ahead-search-then-play', plan_ahead + board(pair) + state({23,24}) + wait + state({23,24}))
held = [tile(900,900,'A',0,0x640), tile(100,10,'A'), tile(140,10,'A',0,0x400)]
write('decide', 'held-tile-slots', board(held) + state({35}) + wait + state({36}) + wait + state(set()))

# ---- recognition ----
def standin(w, h, pyramid=True, seed=4, slots=2, intro=False, browser=False, pairs=0, presses=(), origin=None, far=None, homey=150, info=False):
    out = enc(0,1400,w) + enc(0,1000,h)
    out += flag(pyramid) + enc(1,1000,seed) + enc(1,3,slots) + enc(0,7,0 if intro else 1) + flag(browser) + flag(info)
    out += enc(0,72,pairs) + enc(0,3,len(presses))
    for t in presses:
        out += enc(0,11,t) + enc(0,143,0) + enc(0,2,0)
    if far is None:
        out += enc(0,3,1) + enc(-100, w+100, origin[0]) + enc(-100, h+700, origin[1])
    else:
        out += enc(0,3,0) + enc(-1000000,1000000,far[0]) + enc(-1000000,1000000,far[1])
    out += enc(60,400,homey)
    return out
def tail(left, top, season=0, near=True, origin=(25,605), st=(35,)):
    out = enc(-1500,1500,left) + enc(-1200,1200,top) + enc(0,5,season)
    if near:
        out += flag(1) + enc(-800,2200,origin[0]) + enc(-200,1800,origin[1])
    else:
        out += flag(0) + enc(-2**31, 2**31-1, origin[0]) + enc(-2**31, 2**31-1, origin[1])
    out += enc(36,40,40) + b''.join(flag(i in st) for i in range(40))
    return out
write('recognition', 'board', enc(0,2,1) + standin(800,640,origin=(25,605)) + tail(20,40))
write('recognition', 'mid-game-one-slot-hint', enc(0,2,1) + standin(860,700,slots=1,pairs=30,presses=(4,),origin=(40,640)) + tail(30,50,origin=(40,640),st=(29,)))
write('recognition', 'three-slots-late', enc(0,2,1) + standin(800,640,slots=3,pairs=66,origin=(25,605),seed=9) + tail(0,0,season=2,st=(36,)))
write('recognition', 'browser-site-page', enc(0,2,1) + standin(1100,760,browser=True,origin=(80,690),homey=150) + tail(100,100,origin=(80,690)))
write('recognition', 'season-information', enc(0,2,1) + standin(800,640,pairs=20,info=True,origin=(25,605)) + tail(20,40))
write('recognition', 'new-game-dialog', enc(0,2,1) + standin(800,640,presses=(5,),origin=(25,605)) + tail(200,200))
write('recognition', 'small-layout-intro', enc(0,2,1) + standin(800,600,pyramid=False,intro=True,origin=(10,590)) + tail(-100,300,origin=(10,590)))
write('recognition', 'game-far-outside', enc(0,2,1) + standin(800,640,far=(-900000,700000)) + tail(20,40,near=False,origin=(2**31-1,-2**31)))
write('recognition', 'window-off-screen', enc(0,2,1) + standin(800,640,origin=(25,605)) + tail(1000,900))
painted = enc(0,2,2) + standin(800,640,pairs=10,origin=(25,605)) + enc(0,48,4)
for (paint,x,y,w,h) in [(0,300,200,60,1),(2,400,220,3,30),(4,500,100,20,10),(1,100,400,40,30)]:
    painted += enc(0,9,paint) + enc(0,799,x) + enc(0,639,y) + enc(1,60,w) + enc(1,40,h)
write('recognition', 'painted-over', painted + tail(20,40))
noise = enc(0,2,0) + enc(0,1400,320) + enc(0,1000,240) + enc(0,512,0) + enc(0,2**32-1,12345)
write('recognition', 'noise', noise + tail(50,60,origin=(-13,566)))
pattern = bytes([207,229,230]*20 + [0,0,0]*3)
write('recognition', 'edge-colour-pattern', enc(0,2,0) + enc(0,1400,900) + enc(0,1000,700) + enc(0,512,len(pattern)) + pattern + enc(0,2**32-1,1) + tail(10,10,origin=(13,566)))
write('recognition', 'no-window-size', enc(0,2,0) + enc(0,1400,0) + enc(0,1000,0) + enc(0,512,0) + enc(0,2**32-1,0) + tail(5,5))
print('ok')
