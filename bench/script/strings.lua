-- goal: 1.5
local t = os.clock()
local parts = {}
for i = 1, 100000 do
  parts[#parts + 1] = "piece" .. tostring(i)
end
local s = table.concat(parts, ",")
assert(#s == 1088894)
print(string.format("ms %.3f", (os.clock() - t) * 1000))
