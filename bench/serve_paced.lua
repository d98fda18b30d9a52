-- wrk paced: each connection waits about `pause` ms before each request
-- (wrk -s bench/serve_paced.lua URL -- PAUSE_MS), at random between half
-- and one and a half times it so that the connections do not fall into
-- step. The offered rate is then the connections times 1000 / PAUSE_MS a
-- second, whatever their count: below the server's saturation the
-- percentiles show what connections cost, not a queue.
local pause = 0

function init(args)
    pause = tonumber(args[1]) or 0
    math.randomseed(os.time() + tonumber(tostring({}):match("0x(%x+)") or "0", 16) % 1000)
end

function delay()
    return pause * (0.5 + math.random())
end
