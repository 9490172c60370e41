<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>Follow System</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>Less than 1 minute</translation>
    </message>
    <message>
        <source>历史接收失败，请在 iPhone 重试</source>
        <translation>Receiving the history failed. Please try again on the iPhone.</translation>
    </message>
    <message>
        <source>已接收 iPhone 历史</source>
        <translation>iPhone history received</translation>
    </message>
    <message>
        <source>无法启动局域网接收</source>
        <translation>Cannot start receiving on the local network</translation>
    </message>
    <message>
        <source>无法清除本机副本</source>
        <translation>Cannot clear the local copy</translation>
    </message>
    <message>
        <source>正在接收 iPhone 历史…</source>
        <translation>Receiving iPhone history…</translation>
    </message>
    <message>
        <source>等待 iPhone 发送</source>
        <translation>Waiting for the iPhone to send</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Wired Headphones</translation>
    </message>
    <message>
        <source>AirPods 1</source>
        <translation>AirPods 1</translation>
    </message>
    <message>
        <source>AirPods 2</source>
        <translation>AirPods 2</translation>
    </message>
    <message>
        <source>AirPods 3</source>
        <translation>AirPods 3</translation>
    </message>
    <message>
        <source>AirPods 4 (ANC)</source>
        <translation>AirPods 4 (ANC)</translation>
    </message>
    <message>
        <source>AirPods 4</source>
        <translation>AirPods 4</translation>
    </message>
    <message>
        <source>AirPods 5</source>
        <translation>AirPods 5</translation>
    </message>
    <message>
        <source>AirPods 5（配无线充电盒）</source>
        <translation>AirPods 5 (Wireless Charging Case)</translation>
    </message>
    <message>
        <source>AirPods Max 1 (USB-C)</source>
        <translation>AirPods Max 1 (USB-C)</translation>
    </message>
    <message>
        <source>AirPods Max 1</source>
        <translation>AirPods Max 1</translation>
    </message>
    <message>
        <source>AirPods Max 1（闪电）</source>
        <translation>AirPods Max 1 (Lightning)</translation>
    </message>
    <message>
        <source>AirPods Max 2</source>
        <translation>AirPods Max 2</translation>
    </message>
    <message>
        <source>AirPods Pro 1</source>
        <translation>AirPods Pro 1</translation>
    </message>
    <message>
        <source>AirPods Pro 2</source>
        <translation>AirPods Pro 2</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 充电盒 (USB-C)）</source>
        <translation>AirPods Pro 2 (MagSafe Charging Case, USB-C)</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 闪电充电盒）</source>
        <translation>AirPods Pro 2 (MagSafe Charging Case, Lightning)</translation>
    </message>
    <message>
        <source>AirPods Pro 3</source>
        <translation>AirPods Pro 3</translation>
    </message>
    <message>
        <source>Apple 健康</source>
        <translation>Apple Health</translation>
    </message>
    <message>
        <source>Mac 输出</source>
        <translation>Mac output</translation>
    </message>
    <message>
        <source>不舒服</source>
        <translation>Unwell</translation>
    </message>
    <message>
        <source>兴奋</source>
        <translation>Excited</translation>
    </message>
    <message>
        <source>午夜色</source>
        <translation>Midnight</translation>
    </message>
    <message>
        <source>天蓝色</source>
        <translation>Sky Blue</translation>
    </message>
    <message>
        <source>委屈</source>
        <translation>Hurt</translation>
    </message>
    <message>
        <source>平静</source>
        <translation>Calm</translation>
    </message>
    <message>
        <source>幸福</source>
        <translation>Loved</translation>
    </message>
    <message>
        <source>开心</source>
        <translation>Happy</translation>
    </message>
    <message>
        <source>悲催</source>
        <translation>Unlucky</translation>
    </message>
    <message>
        <source>愤怒</source>
        <translation>Furious</translation>
    </message>
    <message>
        <source>手动修正</source>
        <translation>Manual correction</translation>
    </message>
    <message>
        <source>无聊</source>
        <translation>Bored</translation>
    </message>
    <message>
        <source>星光色</source>
        <translation>Starlight</translation>
    </message>
    <message>
        <source>有心事</source>
        <translation>Thoughtful</translation>
    </message>
    <message>
        <source>未知设备</source>
        <translation>Unknown device</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>深空灰色</source>
        <translation>Space Gray</translation>
    </message>
    <message>
        <source>烦躁</source>
        <translation>Annoyed</translation>
    </message>
    <message>
        <source>焦虑</source>
        <translation>Anxious</translation>
    </message>
    <message>
        <source>状态好</source>
        <translation>In the zone</translation>
    </message>
    <message>
        <source>生气</source>
        <translation>Angry</translation>
    </message>
    <message>
        <source>疲惫</source>
        <translation>Tired</translation>
    </message>
    <message>
        <source>粉色</source>
        <translation>Pink</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>耳机（%@）</source>
        <translation>Headphones (%@)</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>银色</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>难过</source>
        <translation>Sad</translation>
    </message>
    <message>
        <source>未知耳机</source>
        <translation>Unknown headphones</translation>
    </message>
    <message>
        <source>上次读数，%@</source>
        <translation>Last reading, %@</translation>
    </message>
    <message>
        <source>充电盒</source>
        <translation>Case</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>每小时</source>
        <translation>Hourly</translation>
    </message>
    <message>
        <source>电量 %@</source>
        <translation>Battery %@</translation>
    </message>
    <message>
        <source>电量圆环</source>
        <translation>Battery Rings</translation>
    </message>
    <message>
        <source>电量胶囊</source>
        <translation>Battery Capsules</translation>
    </message>
    <message>
        <source>耳机</source>
        <translation>Headphones</translation>
    </message>
    <message>
        <source>耳机电量检测.关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>当前耳机已删除</source>
        <translation>Current headphones removed</translation>
    </message>
    <message>
        <source>当前耳机记录已关闭</source>
        <translation>Recording off for these headphones</translation>
    </message>
    <message>
        <source>无法读取本机记录</source>
        <translation>Can&apos;t read this computer&apos;s records</translation>
    </message>
    <message>
        <source>暂时无法保存本机记录</source>
        <translation>Can&apos;t save this computer&apos;s records right now</translation>
    </message>
    <message>
        <source>正在记录 · %@</source>
        <translation>Recording · %@</translation>
    </message>
    <message>
        <source>等待播放 · %@</source>
        <translation>Waiting for playback · %@</translation>
    </message>
    <message>
        <source>等待耳机输出</source>
        <translation>Waiting for headphone output</translation>
    </message>
    <message>
        <source>记录已关闭</source>
        <translation>Recording off</translation>
    </message>
    <message>
        <source>记录已暂停</source>
        <translation>Recording paused</translation>
    </message>
    <message>
        <source>%@小时%@%@分钟</source>
        <translation>%@h%@%@min</translation>
    </message>
    <message>
        <source>%lld 分钟</source>
        <translation>%lld min</translation>
    </message>
    <message>
        <source>0 分钟</source>
        <translation>0 min</translation>
    </message>
    <message>
        <source>&lt;1 分钟</source>
        <translation>&lt;1 min</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>min</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>h</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>清透</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>恢复记录</source>
        <translation>Resume Recording</translation>
    </message>
    <message>
        <source>打开 Hushtally</source>
        <translation>Open Hushtally</translation>
    </message>
    <message>
        <source>暂停记录</source>
        <translation>Pause Recording</translation>
    </message>
    <message>
        <source>正在载入聆听记录…</source>
        <translation>Loading listening history…</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>White</translation>
    </message>
    <message>
        <source>示例数据</source>
        <translation>Sample Data</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>Stats</translation>
    </message>
    <message>
        <source>编辑耳机</source>
        <translation>Edit Headphones</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>退出 Hushtally</source>
        <translation>Quit Hushtally</translation>
    </message>
    <message>
        <source>黑色</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>%@页背景</source>
        <translation>%@ Page Background</translation>
    </message>
    <message>
        <source>%lld%%</source>
        <translation>%lld%%</translation>
    </message>
    <message>
        <source>固定高斯模糊</source>
        <translation>Fixed Gaussian Blur</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>Restore Default</translation>
    </message>
    <message>
        <source>数据文字颜色</source>
        <translation>Data Text Color</translation>
    </message>
    <message>
        <source>无法导入图片，请选择可读取的图片再试。</source>
        <translation>The image could not be imported. Please choose a readable image and try again.</translation>
    </message>
    <message>
        <source>无法打开所选图片，请重试。</source>
        <translation>The selected image could not be opened. Please try again.</translation>
    </message>
    <message>
        <source>更换图片…</source>
        <translation>Change Image…</translation>
    </message>
    <message>
        <source>模糊强度</source>
        <translation>Blur Strength</translation>
    </message>
    <message>
        <source>正在导入图片…</source>
        <translation>Importing Image…</translation>
    </message>
    <message>
        <source>深色背景</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>背景图片</source>
        <translation>Background Image</translation>
    </message>
    <message>
        <source>自定义图片</source>
        <translation>Custom Photo</translation>
    </message>
    <message>
        <source>随滚动模糊</source>
        <translation>Blur While Scrolling</translation>
    </message>
</context>
</TS>
